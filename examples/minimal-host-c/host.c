/* A minimal host of the kivcolorsrvc plug-in written in C, through the C
 * face <kivcolorsrvc/kivpicker.h> (libkivpicker.a): the same window as
 * examples/minimal-host. Tools > Pick Color... opens the picker and a field
 * shows each colour picked; Tools > Next Color shows the palette's next
 * colour; File > Quit unloads the plug-in. What a C host does:
 *
 *   1. link libkivpicker and what it needs (pkg-config kivpicker, or CMake's
 *      kivcolorsrvc::picker with kiv_host_executable);
 *   2. define the two geometry functions the plug-in calls;
 *   3. KivPickerOpen with a parent-widget and a colour-picked callback;
 *   4. KivPickerShow from a menu item, KivPickerErrorText if it fails;
 *   5. KivPickerClose before the X connection goes.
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

/*----- 2. the geometry functions: the plug-in restores the dialog's geometry
 * right after its first show and saves it at unload. This host keeps it in
 * memory; its first open goes beside the main window. */
static struct {
    Boolean kept;
    Position x, y;
    Dimension width, height;
} g_dialogGeometry;

static Widget g_mainShell;

int GetXdefaultsWidgetDimension(const char* appName, const char* key, Widget dialog, int flags) {
    Position x = 0, y = 0;
    Dimension width = 0;
    (void)appName, (void)key, (void)flags;
    if (g_dialogGeometry.kept) {
        XtVaSetValues(dialog, XmNx, g_dialogGeometry.x, XmNy, g_dialogGeometry.y, XmNwidth,
                      g_dialogGeometry.width, XmNheight, g_dialogGeometry.height, NULL);
        return 4;
    }
    XtVaGetValues(g_mainShell, XmNx, &x, XmNy, &y, XmNwidth, &width, NULL);
    XtVaSetValues(dialog, XmNx, (Position)(x + width + 20), XmNy, y, NULL);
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

int SetXdefaultsWidgetDimension(const char* appName, const char* key, Widget dialog) {
    (void)appName, (void)key;
    XtVaGetValues(dialog, XmNx, &g_dialogGeometry.x, XmNy, &g_dialogGeometry.y, XmNwidth,
                  &g_dialogGeometry.width, XmNheight, &g_dialogGeometry.height, NULL);
    if (XtIsRealized(dialog)) FrameCorner(dialog, &g_dialogGeometry.x, &g_dialogGeometry.y);
    g_dialogGeometry.kept = True;
    return 0;
}

/*----- 3. the picker's two callbacks */
typedef struct Host {
    KivPicker* picker;
    Widget shell;
    Widget field;
} Host;

static Widget DialogParent(void* data) {
    return ((Host*)data)->shell;
}

static void ShowColor(Host* host, const char* what, const KivRgbColor* c) {
    char text[64];
    XColor color;
    XmString string;
    snprintf(text, sizeof text, "%s %d %d %d", what, c->red, c->green, c->blue);
    printf("%s\n", text);
    fflush(stdout);
    memset(&color, 0, sizeof color);
    color.red = (unsigned short)(c->red * 257);
    color.green = (unsigned short)(c->green * 257);
    color.blue = (unsigned short)(c->blue * 257);
    if (XAllocColor(XtDisplay(host->field), DefaultColormapOfScreen(XtScreen(host->field)), &color))
        XtVaSetValues(host->field, XmNbackground, color.pixel, NULL);
    string = XmStringCreateLocalized(text);
    XtVaSetValues(host->field, XmNlabelString, string, NULL);
    XmStringFree(string);
}

static void ColorPicked(void* data, const KivRgbColor* color) {
    ShowColor((Host*)data, "picked", color);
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
    KivRgbColor color = {0, 0, 0};
    (void)w, (void)call;
    if (KivPickerNextColor(host->picker, &color, NULL) == 0)
        ShowColor(host, "next", &color);
    else
        fprintf(stderr, "minimal-host-c: %s\n", KivPickerErrorText(host->picker));
}

/* 5. The plug-in goes first (its unload saves the geometry and frees its
 * pixmaps on the display), then the program. */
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
    static KivPickerHost callbacks = {"minimal-host-c", DialogParent, ColorPicked, &host};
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
