/* A minimal host of the kivcolorsrvc plug-in written in C, through the C
 * face <kivcolorsrvc/kivpicker.h> (libkivpicker.a): the same window as
 * examples/minimal-host. Tools > Pick Color... opens the picker and a field
 * shows each colour picked; Tools > Next Color shows the palette's next
 * colour; File > Quit unloads the plug-in. What a C host does:
 *
 *   1. link libkivpicker and what it needs (pkg-config kivpicker, or CMake's
 *      kivcolorsrvc::picker with kiv_host_executable);
 *   2. give the picker two geometry hooks (KivPickerSetGeometry);
 *   3. KivPickerOpen with a parent-widget callback, then Xt-style pick and
 *      hide callbacks (KivPickerAddCallback);
 *   4. KivPickerShow from a menu item, KivPickerErrorText if it fails;
 *   5. KivPickerClose at quit.
 *
 * The field shows each colour by the swatch's own pixel, which the picker
 * keeps valid while it is open: this window closes with it, so it
 * allocates no colour cell of its own.
 *
 * usage: minimal-host-c [X toolkit options] [plug-in path] */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <Xm/CascadeB.h>
#include <Xm/Label.h>
#include <Xm/MainW.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/kivpicker.h>

#include "../monitors/monitors.h"

/*----- 2. the geometry hooks: the plug-in restores the dialog's geometry
 * right after its first show and saves it at unload. This host keeps it in
 * memory; its first open goes beside the main window. */
static struct {
    Boolean kept;
    Position x, y;
    Dimension width, height;
} g_dialogGeometry;

static Widget g_mainShell;

static int RestoreGeometry(Widget dialog, const char* appName, const char* appClass,
                           const char* key, void* data) {
    Position x = 0, y = 0, besideX, besideY;
    Dimension width = 0, height = 0, mainWidth = 0, mainHeight = 0;
    (void)appName, (void)appClass, (void)key, (void)data;
    /* Both come back wholly on one monitor of the layout of now: the kept
     * geometry on the monitor of its centre (or the nearest), the first
     * open beside the main window on the main window's. */
    if (g_dialogGeometry.kept) {
        x = g_dialogGeometry.x, y = g_dialogGeometry.y;
        ExampleKeepOnMonitor(dialog, x + g_dialogGeometry.width / 2,
                             y + g_dialogGeometry.height / 2, &x, &y, g_dialogGeometry.width,
                             g_dialogGeometry.height);
        XtVaSetValues(dialog, XmNx, x, XmNy, y, XmNwidth, g_dialogGeometry.width, XmNheight,
                      g_dialogGeometry.height, NULL);
        return 4;
    }
    XtVaGetValues(dialog, XmNwidth, &width, XmNheight, &height, NULL);
    XtVaGetValues(g_mainShell, XmNx, &x, XmNy, &y, XmNwidth, &mainWidth, XmNheight, &mainHeight,
                  NULL);
    besideX = (Position)(x + mainWidth + 20), besideY = y;
    ExampleKeepOnMonitor(dialog, x + mainWidth / 2, y + mainHeight / 2, &besideX, &besideY, width,
                         height);
    XtVaSetValues(dialog, XmNx, besideX, XmNy, besideY, NULL);
    return 2;
}

/* What the user sees is the window manager's frame: keep its corner (the
 * dialog's ancestor among the root's children, plus its X border), not the
 * shell's own x and y, or the dialog moves by the frame at every run.
 * The frame is the manager's window and may go at any moment (twm destroys
 * it as soon as the dialog is hidden): a read that meets it gone leaves x
 * and y as they were instead of ending the program by Xlib's default
 * error handler. */
static int IgnoreXError(Display* dpy, XErrorEvent* error) {
    (void)dpy, (void)error;
    return 0;
}

static void FrameCorner(Widget shell, Position* x, Position* y) {
    Display* dpy = XtDisplay(shell);
    Window w = XtWindow(shell), root = None, parent = None, *children = NULL;
    unsigned count = 0, width = 0, height = 0, border = 0, depth = 0;
    int fx = 0, fy = 0;
    Status read = 0;
    XErrorHandler hostHandler;
    XSync(dpy, False); /* errors of earlier requests stay the host's */
    hostHandler = XSetErrorHandler(IgnoreXError);
    while ((read = XQueryTree(dpy, w, &root, &parent, &children, &count)) && parent != root) {
        if (children != NULL) XFree(children);
        children = NULL;
        w = parent;
    }
    if (children != NULL) XFree(children);
    if (read && XGetGeometry(dpy, w, &root, &fx, &fy, &width, &height, &border, &depth)) {
        *x = (Position)(fx + (int)border);
        *y = (Position)(fy + (int)border);
    }
    XSetErrorHandler(hostHandler);
}

static int SaveGeometry(Widget dialog, const char* appName, const char* appClass, const char* key,
                        void* data) {
    (void)appName, (void)appClass, (void)key, (void)data;
    XtVaGetValues(dialog, XmNx, &g_dialogGeometry.x, XmNy, &g_dialogGeometry.y, XmNwidth,
                  &g_dialogGeometry.width, XmNheight, &g_dialogGeometry.height, NULL);
    if (XtIsRealized(dialog)) FrameCorner(dialog, &g_dialogGeometry.x, &g_dialogGeometry.y);
    g_dialogGeometry.kept = True;
    return 0;
}

/*----- 3. the picker's callbacks */
typedef struct Host {
    KivPicker* picker;
    Widget shell;
    Widget field;
} Host;

static Widget DialogParent(void* data) {
    return ((Host*)data)->shell;
}

/* `color` is a palette colour with its swatch's pixel. */
static void ShowColor(Host* host, const char* what, const XColor* color) {
    char text[64];
    XmString string;
    snprintf(text, sizeof text, "%s %d %d %d", what, color->red >> 8, color->green >> 8,
             color->blue >> 8);
    printf("%s\n", text);
    fflush(stdout);
    string = XmStringCreateLocalized(text);
    XtVaSetValues(host->field, XmNbackground, color->pixel, XmNlabelString, string, NULL);
    XmStringFree(string);
}

static void ColorPicked(Widget shell, XtPointer data, XtPointer call) {
    (void)shell;
    ShowColor((Host*)data, "picked", &((KivPickerCallbackStruct*)call)->color);
}

static void DialogHidden(Widget shell, XtPointer data, XtPointer call) {
    (void)shell, (void)data, (void)call;
    printf("dialog hidden\n");
    fflush(stdout);
}

/*----- 4. the menu items */
static void PickColor(Widget w, XtPointer data, XtPointer call) {
    Host* host = (Host*)data;
    (void)w, (void)call;
    if (KivPickerShow(host->picker) != 0)
        fprintf(stderr, "minimal-host-c: the color picker failed (%d): %s\n",
                KivPickerErrorCode(host->picker), KivPickerErrorText(host->picker));
}

static void NextColor(Widget w, XtPointer data, XtPointer call) {
    Host* host = (Host*)data;
    KivRgbColor next = {0, 0, 0};
    XColor color;
    (void)w, (void)call;
    memset(&color, 0, sizeof color);
    if (KivPickerNextColor(host->picker, &next, NULL) != 0) {
        fprintf(stderr, "minimal-host-c: %s\n", KivPickerErrorText(host->picker));
        return;
    }
    /* The swatch's pixel: the nearest palette colour of a palette colour is
     * itself. */
    color.red = (unsigned short)(next.red * 257);
    color.green = (unsigned short)(next.green * 257);
    color.blue = (unsigned short)(next.blue * 257);
    if (KivPickerNearestXColor(host->picker, &color, NULL) == 0) ShowColor(host, "next", &color);
}

/* 5. The plug-in goes first (its unload saves the geometry and frees its
 * pixmaps and their pixels on the display), then the program. */
static void Quit(Widget w, XtPointer data, XtPointer call) {
    (void)w, (void)call;
    KivPickerClose(((Host*)data)->picker);
    exit(0);
}

static void MenuItem(Widget menu, const char* name, const char* label, const char* accelerator,
                     const char* shown, XtCallbackProc action, XtPointer data) {
    XmString text = XmStringCreateLocalized((char*)label);
    XmString keys = XmStringCreateLocalized((char*)shown);
    Widget item =
        XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, menu, XmNlabelString, text,
                                XmNaccelerator, accelerator, XmNacceleratorText, keys, NULL);
    XmStringFree(text);
    XmStringFree(keys);
    XtAddCallback(item, XmNactivateCallback, action, data);
}

static void Cascade(Widget bar, const char* name, const char* label, Widget menu) {
    XmString text = XmStringCreateLocalized((char*)label);
    XtVaCreateManagedWidget(name, xmCascadeButtonWidgetClass, bar, XmNlabelString, text,
                            XmNsubMenuId, menu, NULL);
    XmStringFree(text);
}

int main(int argc, char** argv) {
    static Host host;
    static KivPickerHost callbacks = {"minimal-host-c", DialogParent, NULL, &host};
    KivPickerGeometry geometry = {RestoreGeometry, SaveGeometry, NULL, NULL, NULL};
    char error[KIV_PICKER_ERROR_SIZE];
    XtAppContext app;
    Widget window, bar, file, tools;
    XmString empty;
    Atom close;

    host.shell = XtVaOpenApplication(&app, "MinimalHostC", NULL, 0, &argc, argv, NULL,
                                     applicationShellWidgetClass, XmNtitle, "minimal-host-c", NULL);
    g_mainShell = host.shell;
    host.picker = KivPickerOpen(argc > 1 ? argv[1] : KIV_EXAMPLE_PLUGIN, &callbacks, error);
    if (host.picker == NULL) {
        fprintf(stderr, "minimal-host-c: %s\n", error);
        return 1;
    }
    KivPickerSetGeometry(host.picker, &geometry);
    KivPickerAddCallback(host.picker, KivNpickCallback, ColorPicked, &host);
    KivPickerAddCallback(host.picker, KivNhideCallback, DialogHidden, &host);

    window = XtVaCreateManagedWidget("window", xmMainWindowWidgetClass, host.shell, NULL);
    bar = XmCreateMenuBar(window, "bar", NULL, 0);
    file = XmCreatePulldownMenu(bar, "fileMenu", NULL, 0);
    tools = XmCreatePulldownMenu(bar, "toolsMenu", NULL, 0);
    MenuItem(file, "quit", "Quit", "Ctrl<Key>q", "Ctrl+Q", Quit, &host);
    MenuItem(tools, "pick", "Pick Color...", "Ctrl<Key>p", "Ctrl+P", PickColor, &host);
    MenuItem(tools, "next", "Next Color", "Ctrl<Key>n", "Ctrl+N", NextColor, &host);
    Cascade(bar, "file", "File", file);
    Cascade(bar, "tools", "Tools", tools);
    XtManageChild(bar);
    empty = XmStringCreateLocalized("no colour picked yet");
    host.field =
        XtVaCreateManagedWidget("color", xmLabelWidgetClass, window, XmNlabelString, empty,
                                XmNwidth, 320, XmNheight, 120, XmNrecomputeSize, False, NULL);
    XmStringFree(empty);

    close = XmInternAtom(XtDisplay(host.shell), "WM_DELETE_WINDOW", False);
    XtVaSetValues(host.shell, XmNdeleteResponse, XmDO_NOTHING, NULL);
    XmAddWMProtocolCallback(host.shell, close, Quit, &host);

    XtRealizeWidget(host.shell);
    XtAppMainLoop(app);
    return 0;
}
