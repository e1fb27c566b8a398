/* A minimal host of the kivcolorsrvc plug-in written in C: the same window
 * as examples/minimal-host (Tools > Pick Color... opens the picker, a field
 * shows each colour picked, File > Quit unloads the plug-in), through
 * <kivcolorsrvc/kivcolorsrvc_c.h>. The interfaces the plug-in calls are
 * structs whose first member points at their table of functions.
 *
 * usage: c-host [X toolkit options] [plug-in path] */
#include <dlfcn.h>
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

#include <kivcolorsrvc/kivcolorsrvc_c.h>

/*----- the geometry functions: kept in memory, the first open beside the
 * main window */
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
 * shell's own x and y, or the dialog moves by the frame at every run. */
static void FrameCorner(Widget shell, Position* x, Position* y) {
    Display* dpy = XtDisplay(shell);
    Window w = XtWindow(shell), root = None, parent = None, *children = NULL;
    unsigned count = 0, width = 0, height = 0, border = 0, depth = 0;
    int fx = 0, fy = 0;
    while (XQueryTree(dpy, w, &root, &parent, &children, &count) && parent != root) {
        if (children != NULL) XFree(children);
        w = parent;
    }
    if (children != NULL) XFree(children);
    XGetGeometry(dpy, w, &root, &fx, &fy, &width, &height, &border, &depth);
    *x = (Position)(fx + (int)border);
    *y = (Position)(fy + (int)border);
}

int SetXdefaultsWidgetDimension(const char* appName, const char* key, Widget dialog) {
    (void)appName, (void)key;
    XtVaGetValues(dialog, XmNx, &g_dialogGeometry.x, XmNy, &g_dialogGeometry.y, XmNwidth,
                  &g_dialogGeometry.width, XmNheight, &g_dialogGeometry.height, NULL);
    if (XtIsRealized(dialog)) FrameCorner(dialog, &g_dialogGeometry.x, &g_dialogGeometry.y);
    g_dialogGeometry.kept = True;
    return 0;
}

/*----- the menu service: the dialog's parent is the application shell */
typedef struct MenuService {
    KivMenuService base; /* first: the plug-in sees a KivMenuService */
    Widget parent;
} MenuService;

static void MenuUnused(KivMenuService* self) {
    (void)self;
}

static void* MenuParent(KivMenuService* self) {
    return ((MenuService*)self)->parent;
}

static const KivMenuServiceFunctions kMenuFunctions = {MenuUnused, MenuUnused, MenuUnused,
                                                       MenuParent};

/*----- the plug-in host: hands over the menu service, keeps the picker */
typedef struct PluginHost {
    KivPluginHost base;
    MenuService* menu;
    KivColorSrvc* picker;
} PluginHost;

static void HostUnused(KivPluginHost* self) {
    (void)self;
}

static void* HostService(KivPluginHost* self, unsigned int id) {
    /* The menu service as a KivMenuService*, never the host itself. */
    return id == KIV_MENU_SERVICE_ID ? &((PluginHost*)self)->menu->base : NULL;
}

static int HostRegister(KivPluginHost* self, const char* name, void* service) {
    if (strcmp(name, KIV_COLOR_PICKER_SERVICE_NAME) == 0)
        ((PluginHost*)self)->picker = (KivColorSrvc*)service;
    return 0;
}

static const KivPluginHostFunctions kHostFunctions = {HostUnused, HostService, HostUnused,
                                                      HostUnused, HostUnused,  HostUnused,
                                                      HostUnused, HostUnused,  HostRegister};

/*----- the picker's callback: shows each colour picked */
typedef struct ColorField {
    KivColorPickerCb base;
    Widget label;
} ColorField;

static void ShowPicked(KivColorPickerCb* self, const KivRgbColor* c) {
    Widget label = ((ColorField*)self)->label;
    char text[64];
    XColor color;
    XmString string;
    snprintf(text, sizeof text, "picked %d %d %d", c->red, c->green, c->blue);
    printf("%s\n", text);
    fflush(stdout);
    memset(&color, 0, sizeof color);
    color.red = (unsigned short)(c->red * 257);
    color.green = (unsigned short)(c->green * 257);
    color.blue = (unsigned short)(c->blue * 257);
    if (XAllocColor(XtDisplay(label), DefaultColormapOfScreen(XtScreen(label)), &color))
        XtVaSetValues(label, XmNbackground, color.pixel, NULL);
    string = XmStringCreateLocalized(text);
    XtVaSetValues(label, XmNlabelString, string, NULL);
    XmStringFree(string);
}

static const KivColorPickerCbFunctions kFieldFunctions = {ShowPicked};

typedef struct Host {
    void* plugin;
    PluginHost* services;
    ColorField* field;
} Host;

static void PickColor(Widget w, XtPointer data, XtPointer call) {
    Host* host = (Host*)data;
    const int status = KivLaunchColorPicker(host->services->picker, &host->field->base);
    const char* text;
    (void)w, (void)call;
    if (status == 0) return;
    /* The service's own failure has its text in the service; any other is
     * the dialog module's, read through dlsym. */
    text = KivColorSrvcErrMsg(host->services->picker);
    if (status != KIV_ERR_NO_DIALOG) {
        KivGetLastErrorMsgFn lastErrorMsg;
        *(void**)&lastErrorMsg = dlsym(host->plugin, KIV_SYMBOL_COLORDLG_GET_LAST_ERROR_MSG);
        text = lastErrorMsg != NULL ? lastErrorMsg() : "";
    }
    fprintf(stderr, "c-host: the color picker failed (%d): %s\n", status, text);
}

/* The plug-in goes first (its unload saves the geometry and frees its
 * pixmaps on the display), then the program. */
static void Quit(Widget w, XtPointer data, XtPointer call) {
    (void)w, (void)call;
    dlclose(((Host*)data)->plugin);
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
    XtAppContext app;
    Widget top, window, bar, file, tools, label;
    XmString empty;
    Atom close;
    const char* path;
    KivInitKivPluginFn init;
    MenuService menu;
    PluginHost services;
    ColorField field;
    Host host;
    int status;

    top = XtVaOpenApplication(&app, "CHost", NULL, 0, &argc, argv, NULL,
                              applicationShellWidgetClass, XmNtitle, "c-host", NULL);
    g_mainShell = top;
    path = argc > 1 ? argv[1] : KIV_EXAMPLE_PLUGIN;

    host.plugin = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (host.plugin == NULL) {
        fprintf(stderr, "c-host: %s\n", dlerror());
        return 1;
    }
    *(void**)&init = dlsym(host.plugin, KIV_SYMBOL_INIT_KIV_PLUGIN);
    menu.base.functions = &kMenuFunctions;
    menu.parent = top;
    services.base.functions = &kHostFunctions;
    services.menu = &menu;
    services.picker = NULL;
    host.services = &services;
    status = init != NULL ? init("c-host", NULL, &services.base) : -1;
    if (status != 0 || services.picker == NULL) {
        fprintf(stderr, "c-host: the plug-in did not initialise (%d)\n", status);
        return 1;
    }

    window = XtVaCreateManagedWidget("window", xmMainWindowWidgetClass, top, NULL);
    bar = XmCreateMenuBar(window, "bar", NULL, 0);
    file = XmCreatePulldownMenu(bar, "fileMenu", NULL, 0);
    tools = XmCreatePulldownMenu(bar, "toolsMenu", NULL, 0);
    MenuItem(file, "quit", "Quit", "Ctrl<Key>q", "Ctrl+Q", Quit, &host);
    MenuItem(tools, "pick", "Pick Color...", "Ctrl<Key>p", "Ctrl+P", PickColor, &host);
    Cascade(bar, "file", "File", file);
    Cascade(bar, "tools", "Tools", tools);
    XtManageChild(bar);
    empty = XmStringCreateLocalized("no colour picked yet");
    label = XtVaCreateManagedWidget("color", xmLabelWidgetClass, window, XmNlabelString, empty,
                                    XmNwidth, 320, XmNheight, 120, XmNrecomputeSize, False, NULL);
    XmStringFree(empty);
    field.base.functions = &kFieldFunctions;
    field.label = label;
    host.field = &field;

    close = XmInternAtom(XtDisplay(top), "WM_DELETE_WINDOW", False);
    XtVaSetValues(top, XmNdeleteResponse, XmDO_NOTHING, NULL);
    XmAddWMProtocolCallback(top, close, Quit, &host);

    XtRealizeWidget(top);
    XtAppMainLoop(app);
    return 0;
}
