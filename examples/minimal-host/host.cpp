// A minimal host of the kivcolorsrvc plug-in: a Motif window with a
// "Tools > Pick Color..." menu item that opens the plug-in's color picker,
// and a field that shows each colour picked. Everything a host has to do is
// here, in the order a host does it:
//
//   1. link Motif, Xt, Xlib and libXpm and export its own symbols (the build
//      files do that: -Wl,--no-as-needed, -rdynamic);
//   2. define the two geometry functions the plug-in calls;
//   3. implement IKivMenuService and IKivPluginHost;
//   4. dlopen the plug-in, call InitKivPlugin, keep the registered service;
//   5. call LaunchColorPicker with a callback, and read the failure's text
//      if it returns one;
//   6. at quit, unload the plug-in before the X connection goes.
//
// usage: minimal-host [X toolkit options] [plug-in path]
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <Xm/CascadeB.h>
#include <Xm/Label.h>
#include <Xm/MainW.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/KivColorSrvc.h>
#include <kivcolorsrvc/KivPluginHost.h>
#include <kivcolorsrvc/PluginSymbols.h>
#include <kivcolorsrvc/XdefaultsDimension.h>

#include "../monitors/monitors.h"

using NKivExtColorSrvc::IKivColorSrvc;
using NKivExtColorSrvc::IKivMenuService;
using NKivExtColorSrvc::IKivPluginHost;

// --- 2. The geometry functions -------------------------------------------
// The plug-in asks the host to restore the dialog's geometry right after its
// first show, and to save it when the plug-in is unloaded, always under the
// application name "vorbenix" and the key "ColorDialog" (fixed by the
// plug-in; they do not follow this program's name). This host keeps it in
// memory only, so it lasts while the program runs; the demo host keeps it
// in an X resource file. A host that restores nothing leaves the dialog
// where the window manager puts it, or at 0,0 over the main window without
// one: this host puts its first open beside its main window instead.
namespace {

struct KeptGeometry {
    bool kept = false;
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
} g_dialogGeometry;

Widget g_mainShell = nullptr;

}  // namespace

// Both come back wholly on one monitor of the layout of now: the kept
// geometry on the monitor of its centre (or the nearest, its own unplugged
// since), the first open beside the main window on the main window's.
extern "C" int GetXdefaultsWidgetDimension(const char*, const char*, Widget dialog, int) {
    Dimension width = 0, height = 0;
    XtVaGetValues(dialog, XmNwidth, &width, XmNheight, &height, nullptr);
    if (g_dialogGeometry.kept) {
        Position x = g_dialogGeometry.x, y = g_dialogGeometry.y;
        ExampleKeepOnMonitor(dialog, x + g_dialogGeometry.width / 2,
                             y + g_dialogGeometry.height / 2, &x, &y, g_dialogGeometry.width,
                             g_dialogGeometry.height);
        XtVaSetValues(dialog, XmNx, x, XmNy, y, XmNwidth, g_dialogGeometry.width, XmNheight,
                      g_dialogGeometry.height, nullptr);
        return 4;
    }
    Position x = 0, y = 0;
    Dimension mainWidth = 0, mainHeight = 0;
    XtVaGetValues(g_mainShell, XmNx, &x, XmNy, &y, XmNwidth, &mainWidth, XmNheight, &mainHeight,
                  nullptr);
    Position besideX = static_cast<Position>(x + mainWidth + 20), besideY = y;
    ExampleKeepOnMonitor(dialog, x + mainWidth / 2, y + mainHeight / 2, &besideX, &besideY, width,
                         height);
    XtVaSetValues(dialog, XmNx, besideX, XmNy, besideY, nullptr);
    return 2;
}

// What the user sees is the window manager's frame: keep its corner (the
// dialog's ancestor among the root's children, plus its X border), not the
// shell's own x and y, or the dialog moves by the frame at every run.
// The frame is the manager's window and may go at any moment (twm destroys
// it as soon as the dialog is hidden): a read that meets it gone leaves x
// and y as they were instead of ending the program by Xlib's default
// error handler.
static int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

static void FrameCorner(Widget shell, Position& x, Position& y) {
    Display* dpy = XtDisplay(shell);
    Window w = XtWindow(shell), root = None, parent = None, *children = nullptr;
    unsigned count = 0, width = 0, height = 0, border = 0, depth = 0;
    int fx = 0, fy = 0;
    XSync(dpy, False);  // errors of earlier requests stay the host's
    XErrorHandler hostHandler = XSetErrorHandler(IgnoreXError);
    bool read = false;
    while ((read = XQueryTree(dpy, w, &root, &parent, &children, &count)) && parent != root) {
        if (children != nullptr) XFree(children);
        children = nullptr;
        w = parent;
    }
    if (children != nullptr) XFree(children);
    if (read && XGetGeometry(dpy, w, &root, &fx, &fy, &width, &height, &border, &depth)) {
        x = static_cast<Position>(fx + static_cast<int>(border));
        y = static_cast<Position>(fy + static_cast<int>(border));
    }
    XSetErrorHandler(hostHandler);
}

extern "C" int SetXdefaultsWidgetDimension(const char*, const char*, Widget dialog) {
    XtVaGetValues(dialog, XmNx, &g_dialogGeometry.x, XmNy, &g_dialogGeometry.y, XmNwidth,
                  &g_dialogGeometry.width, XmNheight, &g_dialogGeometry.height, nullptr);
    if (XtIsRealized(dialog)) FrameCorner(dialog, g_dialogGeometry.x, g_dialogGeometry.y);
    g_dialogGeometry.kept = true;
    return 0;
}

namespace {

// --- 3. The host's interfaces ---------------------------------------------
// Two classes, one per interface: each pointer the plug-in receives as a
// void* must be converted from exactly the interface it will be read as.
class MenuService : public IKivMenuService {
  public:
    explicit MenuService(Widget parent) : parent_(parent) {}
    void Reserved1() override {}
    void Reserved2() override {}
    void Reserved3() override {}
    // The widget the color dialog is built under: the application shell.
    void* GetParentWidget() override { return parent_; }

  private:
    Widget parent_;
};

class PluginHost : public IKivPluginHost {
  public:
    explicit PluginHost(MenuService& menu) : menu_(menu) {}
    void Reserved1() override {}
    void* GetService(unsigned int id) override {
        // An IKivMenuService*, converted to void*: never `this`.
        if (id == NKivExtColorSrvc::kMenuServiceId) return static_cast<IKivMenuService*>(&menu_);
        return nullptr;
    }
    void Reserved3() override {}
    void Reserved4() override {}
    void Reserved5() override {}
    void Reserved6() override {}
    void Reserved7() override {}
    void Reserved8() override {}
    int RegisterService(const char* name, void* service) override {
        // The color picker arrives as an IKivColorSrvc* converted to void*.
        if (std::strcmp(name, NKivExtColorSrvc::kColorPickerServiceName) == 0)
            picker = static_cast<IKivColorSrvc*>(service);
        return 0;
    }

    IKivColorSrvc* picker = nullptr;

  private:
    MenuService& menu_;
};

// --- 5. The picker's callback: shows each colour picked ------------------
class ColorField : public NKivExtColorSrvc::IColorPickerCb {
  public:
    explicit ColorField(Widget label) : label_(label) {}
    void OnColorPicked(const NColorTypes::sRGBCOLOR& c) override {
        char text[64];
        std::snprintf(text, sizeof text, "picked %d %d %d", c.red, c.green, c.blue);
        std::printf("%s\n", text);
        std::fflush(stdout);
        XColor color = {};
        color.red = static_cast<unsigned short>(c.red * 257);
        color.green = static_cast<unsigned short>(c.green * 257);
        color.blue = static_cast<unsigned short>(c.blue * 257);
        Display* dpy = XtDisplay(label_);
        if (XAllocColor(dpy, DefaultColormapOfScreen(XtScreen(label_)), &color))
            XtVaSetValues(label_, XmNbackground, color.pixel, nullptr);
        XmString label = XmStringCreateLocalized(text);
        XtVaSetValues(label_, XmNlabelString, label, nullptr);
        XmStringFree(label);
    }

  private:
    Widget label_;
};

struct Host {
    void* plugin = nullptr;
    PluginHost* services = nullptr;
    ColorField* field = nullptr;
};

void PickColor(Widget, XtPointer data, XtPointer) {
    Host& host = *static_cast<Host*>(data);
    const int status = host.services->picker->LaunchColorPicker(host.field);
    if (status == 0) return;
    // The service's own failures have their text in GetErrMsg; the dialog's
    // are in the dialog module's record, which a host reaches through dlsym
    // (it never links the plug-in).
    const char* text = host.services->picker->GetErrMsg();
    if (!NKivExtColorSrvc::InServiceRecord(status)) {
        auto lastErrorMsg =
            reinterpret_cast<const char* (*)()>(dlsym(host.plugin, NKivSymbols::kGetLastErrorMsg));
        text = lastErrorMsg != nullptr ? lastErrorMsg() : "";
    }
    std::fprintf(stderr, "minimal-host: the color picker failed (%d): %s\n", status, text);
}

// --- 6. Quit: the plug-in goes first (its unload saves the geometry and
// frees its pixmaps on the display), then the program.
void Quit(Widget, XtPointer data, XtPointer) {
    Host& host = *static_cast<Host*>(data);
    dlclose(host.plugin);
    std::exit(0);
}

Widget MenuItem(Widget menu, const char* name, const char* label, const char* accelerator,
                const char* shown, XtCallbackProc action, XtPointer data) {
    XmString text = XmStringCreateLocalized(const_cast<char*>(label));
    XmString keys = XmStringCreateLocalized(const_cast<char*>(shown));
    Widget item =
        XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, menu, XmNlabelString, text,
                                XmNaccelerator, accelerator, XmNacceleratorText, keys, nullptr);
    XmStringFree(text);
    XmStringFree(keys);
    XtAddCallback(item, XmNactivateCallback, action, data);
    return item;
}

void Cascade(Widget bar, const char* name, const char* label, Widget menu) {
    XmString text = XmStringCreateLocalized(const_cast<char*>(label));
    XtVaCreateManagedWidget(name, xmCascadeButtonWidgetClass, bar, XmNlabelString, text,
                            XmNsubMenuId, menu, nullptr);
    XmStringFree(text);
}

}  // namespace

int main(int argc, char** argv) {
    XtAppContext app;
    Widget top =
        XtVaOpenApplication(&app, "MinimalHost", nullptr, 0, &argc, argv, nullptr,
                            applicationShellWidgetClass, XmNtitle, "minimal-host", nullptr);
    g_mainShell = top;
    const char* path = argc > 1 ? argv[1] : KIV_EXAMPLE_PLUGIN;

    // --- 4. Load and initialise the plug-in.
    Host host;
    host.plugin = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (host.plugin == nullptr) {
        std::fprintf(stderr, "minimal-host: %s\n", dlerror());
        return 1;
    }
    using InitFunction = int (*)(const char*, void*, void*);
    auto init = reinterpret_cast<InitFunction>(dlsym(host.plugin, NKivSymbols::kInitKivPlugin));
    MenuService menu(top);
    PluginHost services(menu);
    host.services = &services;
    // `text` and `data` are the host's own, kept by the plug-in and never
    // read: this host passes its name and nothing. `host` is an
    // IKivPluginHost*, converted to void*.
    const int status = init != nullptr
                           ? init("minimal-host", nullptr, static_cast<IKivPluginHost*>(&services))
                           : -1;
    if (status != 0 || services.picker == nullptr) {
        std::fprintf(stderr, "minimal-host: the plug-in did not initialise (%d)\n", status);
        return 1;
    }

    // The window: File > Quit, Tools > Pick Color..., and the colour field.
    Widget window = XtVaCreateManagedWidget("window", xmMainWindowWidgetClass, top, nullptr);
    Widget bar = XmCreateMenuBar(window, const_cast<char*>("bar"), nullptr, 0);
    Widget file = XmCreatePulldownMenu(bar, const_cast<char*>("fileMenu"), nullptr, 0);
    Widget tools = XmCreatePulldownMenu(bar, const_cast<char*>("toolsMenu"), nullptr, 0);
    MenuItem(file, "quit", "Quit", "Ctrl<Key>q", "Ctrl+Q", Quit, &host);
    MenuItem(tools, "pick", "Pick Color...", "Ctrl<Key>p", "Ctrl+P", PickColor, &host);
    Cascade(bar, "file", "File", file);
    Cascade(bar, "tools", "Tools", tools);
    XtManageChild(bar);
    XmString empty = XmStringCreateLocalized(const_cast<char*>("no colour picked yet"));
    Widget label =
        XtVaCreateManagedWidget("color", xmLabelWidgetClass, window, XmNlabelString, empty,
                                XmNwidth, 320, XmNheight, 120, XmNrecomputeSize, False, nullptr);
    XmStringFree(empty);
    ColorField field(label);
    host.field = &field;

    // The window manager's close quits as File > Quit does.
    Atom close = XmInternAtom(XtDisplay(top), const_cast<char*>("WM_DELETE_WINDOW"), False);
    XtVaSetValues(top, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    XmAddWMProtocolCallback(top, close, Quit, &host);

    XtRealizeWidget(top);
    XtAppMainLoop(app);
    return 0;
}
