/* A host of the C face written from the installed pages alone, as a module
 * that a Motif program loads with RTLD_LOCAL (a plug-in of the program):
 * the program defines no geometry function and links no libXpm, so the
 * picker's scope library gives the plug-in both. It keeps the dialog's
 * geometry through KivPickerSetGeometry, takes picks from the Xt-style
 * list (a label takes the swatch's pixel as its background) and hears the
 * dialog hidden by Escape. Built twice (two modules of one program); each
 * prints what it saw, prefixed by its application name. */
#include <stdio.h>
#include <string.h>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/kivpicker.h>

#define EXPORT __attribute__((visibility("default")))

static struct {
    const char* name;
    Widget top;
    Widget label;
    KivPicker* picker;
    int picked;
    int hidden;
    int timedOut;
    Pixel pixel;
} g;

static Widget Parent(void* data) {
    return (Widget)data;
}

static int Restore(Widget shell, const char* appName, const char* appClass, const char* key,
                   void* data) {
    printf("%s: restore %s %s %s %s\n", g.name, appName, appClass, key,
           shell == XtNameToWidget((Widget)data, "wColorDlg_Shell") ? "shell" : "?");
    XtVaSetValues(shell, XmNx, 40, XmNy, 50, NULL);
    return 0;
}

static int Save(Widget shell, const char* appName, const char* appClass, const char* key,
                void* data) {
    (void)shell, (void)data;
    printf("%s: save %s %s %s\n", g.name, appName, appClass, key);
    return 0;
}

/* The pixel on screen at the middle of `w`, or at its corner. */
static unsigned long ScreenPixel(Widget w, int middle) {
    Display* dpy = XtDisplay(w);
    Dimension width = 2, height = 2;
    Position x = 0, y = 0;
    unsigned long pixel;
    XImage* image;
    if (middle) XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, NULL);
    XtTranslateCoords(w, (Position)(width / 2), (Position)(height / 2), &x, &y);
    image = XGetImage(dpy, RootWindowOfScreen(XtScreen(w)), x, y, 1, 1, AllPlanes, ZPixmap);
    pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

static void Picked(Widget shell, XtPointer data, XtPointer call) {
    KivPickerCallbackStruct* cb = (KivPickerCallbackStruct*)call;
    (void)shell, (void)data;
    ++g.picked;
    g.pixel = cb->color.pixel;
    /* The label takes the colour by the swatch's own pixel. */
    XtVaSetValues(g.label, XmNbackground, cb->color.pixel, NULL);
    printf("%s: picked %s %04x %04x %04x by %s\n", g.name, cb->rgb, cb->color.red, cb->color.green,
           cb->color.blue, cb->event != NULL && cb->event->type == ButtonRelease ? "a click" : "?");
}

static void Hidden(Widget shell, XtPointer data, XtPointer call) {
    KivPickerCallbackStruct* cb = (KivPickerCallbackStruct*)call;
    (void)shell, (void)data;
    ++g.hidden;
    printf("%s: hidden by %s\n", g.name,
           cb->event == NULL             ? "a call"
           : cb->event->type == KeyPress ? "a key"
                                         : "?");
}

static void TimedOut(XtPointer data, XtIntervalId* id) {
    (void)data, (void)id;
    g.timedOut = 1;
}

/* Pumps until `*count` reaches `want`; the timer only turns a hang into a
 * failure. */
static int PumpUntil(XtAppContext app, const int* count, int want) {
    XtIntervalId bound = XtAppAddTimeOut(app, 20000, TimedOut, NULL);
    g.timedOut = 0;
    while (*count < want && !g.timedOut) XtAppProcessEvent(app, XtIMAll);
    if (!g.timedOut) XtRemoveTimeOut(bound);
    return *count >= want;
}

/* Pumps until `done(w)` holds, asking again every 20 ms; the bound only
 * turns a hang into a failure. */
static int WaitFor(XtAppContext app, int (*done)(Widget), Widget w) {
    int waited = 0;
    for (;;) {
        XSync(XtDisplay(g.top), False);
        while (XtAppPending(app) != 0) XtAppProcessEvent(app, XtIMAll);
        if (done(w)) return 1;
        if (waited >= 20000) return 0;
        g.timedOut = 0;
        XtAppAddTimeOut(app, 20, TimedOut, NULL);
        while (!g.timedOut) XtAppProcessEvent(app, XtIMAll);
        waited += 20;
    }
}

static int Viewable(Widget w) {
    XWindowAttributes attributes;
    return XtIsRealized(w) && XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attributes) &&
           attributes.map_state == IsViewable;
}

static int ShowsThePick(Widget w) {
    return ScreenPixel(w, 0) == g.pixel;
}

EXPORT int PickerModuleOpen(Widget top, const char* plugin, const char* name) {
    static KivPickerHost host;
    KivPickerGeometry geometry = {Restore, Save, NULL, NULL, NULL};
    char error[KIV_PICKER_ERROR_SIZE];
    g.name = name;
    g.top = top;
    host.name = name;
    host.parentWidget = Parent;
    host.clientData = top;
    g.picker = KivPickerOpen(plugin, &host, error);
    if (g.picker == NULL) {
        printf("%s: open: %s\n", name, error);
        return 1;
    }
    /* The key: this module's own name, the program's class. */
    geometry.appName = name;
    geometry.clientData = top;
    KivPickerSetGeometry(g.picker, &geometry);
    KivPickerAddCallback(g.picker, KivNpickCallback, Picked, NULL);
    KivPickerAddCallback(g.picker, KivNhideCallback, Hidden, NULL);
    return 0;
}

EXPORT int PickerModuleRun(XtAppContext app) {
    Display* dpy = XtDisplay(g.top);
    Widget shell, swatch;
    Dimension width = 0, height = 0;
    Position x = 0, y = 0;
    if (g.label == NULL) {
        g.label = XtVaCreateManagedWidget("colour", xmLabelWidgetClass, g.top, NULL);
    }
    if (KivPickerShow(g.picker) != 0) {
        printf("%s: show: %s\n", g.name, KivPickerErrorText(g.picker));
        return 1;
    }
    shell = XtNameToWidget(g.top, "wColorDlg_Shell");
    swatch = XtNameToWidget(g.top, "*wColorDlg_PaletteForm");
    if (shell == NULL || swatch == NULL) return 1;
    {
        WidgetList children = NULL;
        Cardinal count = 0;
        XtVaGetValues(swatch, XmNchildren, &children, XmNnumChildren, &count, NULL);
        if (count != 32) return 1;
        swatch = children[27]; /* 70 130 180 */
    }
    if (!WaitFor(app, Viewable, swatch)) return 1;
    XtVaGetValues(swatch, XmNwidth, &width, XmNheight, &height, NULL);
    XtTranslateCoords(swatch, (Position)(width / 2), (Position)(height / 2), &x, &y);
    XTestFakeMotionEvent(dpy, -1, x, y, 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XFlush(dpy);
    if (!PumpUntil(app, &g.picked, 1)) return 1;
    WaitFor(app, ShowsThePick, g.label); /* its repaint */
    printf("%s: pixel is the swatch's on screen: %s, the label's: %s\n", g.name,
           g.pixel == ScreenPixel(swatch, 1) ? "yes" : "no",
           g.pixel == ScreenPixel(g.label, 0) ? "yes" : "no");
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, XK_Escape), True, 0);
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, XK_Escape), False, 0);
    XFlush(dpy);
    if (!PumpUntil(app, &g.hidden, 1)) return 1;
    KivPickerClose(g.picker);
    g.picker = NULL;
    fflush(stdout);
    return 0;
}
