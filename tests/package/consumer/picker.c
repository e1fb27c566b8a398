/* A host in C written from the installed kivpicker(3) page alone: it opens
 * the picker on the installed plug-in, shows it, picks the second swatch
 * through the button's own activate callback, asks for the nearest and the
 * next palette colour, and closes it.
 * usage: consumer_picker <plug-in path>   (DISPLAY names the X server) */
#include <stdio.h>

#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/kivpicker.h>

int GetXdefaultsWidgetDimension(const char* appName, const char* key, Widget dialog, int flags) {
    (void)appName, (void)key, (void)dialog, (void)flags;
    return 0;
}
int SetXdefaultsWidgetDimension(const char* appName, const char* key, Widget dialog) {
    (void)appName, (void)key, (void)dialog;
    return 0;
}

static Widget Parent(void* data) {
    return (Widget)data;
}

static void Picked(void* data, const KivRgbColor* c) {
    (void)data;
    printf("picked %d %d %d\n", c->red, c->green, c->blue);
}

int main(int argc, char** argv) {
    XtAppContext app;
    int xtArgc = 1;
    Widget top, palette, *swatches = NULL;
    Cardinal count = 0;
    KivPickerHost host = {"consumer", Parent, Picked, NULL};
    KivPicker* picker;
    KivRgbColor color = {250, 120, 130};
    Pixmap swatch = None;
    XmPushButtonCallbackStruct activate;
    char error[KIV_PICKER_ERROR_SIZE];

    if (argc < 2) return 2;
    top = XtVaOpenApplication(&app, "Consumer", NULL, 0, &xtArgc, argv, NULL,
                              applicationShellWidgetClass, XmNwidth, 200, XmNheight, 100, NULL);
    XtRealizeWidget(top);
    host.clientData = top;
    picker = KivPickerOpen(argv[1], &host, error);
    if (picker == NULL) {
        printf("open: %s\n", error);
        return 1;
    }
    printf("before the first show %d: %s\n", KivPickerNearestColor(picker, &color, NULL),
           KivPickerErrorText(picker));
    if (KivPickerShow(picker) != 0) {
        printf("show: %s\n", KivPickerErrorText(picker));
        return 1;
    }
    palette = XtNameToWidget(top, "*wColorDlg_PaletteForm");
    if (palette != NULL)
        XtVaGetValues(palette, XmNchildren, &swatches, XmNnumChildren, &count, NULL);
    if (count < 2) return 1;
    activate.reason = XmCR_ACTIVATE;
    activate.event = NULL;
    activate.click_count = 1;
    XtCallCallbacks(swatches[1], XmNactivateCallback, &activate);
    if (KivPickerNearestColor(picker, &color, &swatch) == 0 && swatch != None)
        printf("nearest %d %d %d\n", color.red, color.green, color.blue);
    if (KivPickerNextColor(picker, &color, &swatch) == 0 && swatch != None) printf("next\n");
    KivPickerHide(picker);
    while (XtAppPending(app) != 0) XtAppProcessEvent(app, XtIMAll);
    KivPickerClose(picker);
    return 0;
}
