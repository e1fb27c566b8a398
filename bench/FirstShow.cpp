// One first show of the color dialog, measured from inside a fresh process
// (scripts/first-show.sh runs it and builds the table). Three ways to the
// same widget tree:
//   library  the plug-in's own ColorDlg_ShowDialog
//   xpm      a hand-written copy whose swatches are made as the library's
//            are: XPM text, XpmCreatePixmapFromData on the root window, no
//            attributes; no tool tips
//   direct   the same tree with the swatch pixmaps filled directly from
//            locally computed pixels (TrueColor), no XPM
//   cached   the same tree with pixmaps made before the section and known
//            to Motif's pixmap cache, as when a dialog's pixmaps come from
//            XmGetPixmap: the floor of any Motif dialog of this tree
//   selector Motif's own XmColorSelector in a dialog shell, a peer
// The section runs from the call until the dialog is mapped and its expose
// events are handled. It prints one line of key=value pairs: X requests
// (XNextRequest delta), round trips (from the _XReply counter preloaded by
// the script, when present) and wall time; under callgrind the section is
// the only code collected. The library mode also measures loading with
// InitKivPlugin, and a click's path to the client, in X requests.
// usage: first_show_bench library|xpm|direct|cached|selector <plug-in path>
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <X11/Shell.h>
#include <X11/xpm.h>
#include <Xm/ColorS.h>
#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>
#include <valgrind/callgrind.h>

#include <kivcolorsrvc/KivColorSrvc.h>
#include <kivcolorsrvc/PluginSymbols.h>

#include "host/plugin/HostServices.h"
#include "tests/support/Palette.h"
#include "xsession/XtApplication.h"

// Motif 2.3 exports it and declares it in no public header.
extern "C" Boolean _XmCachePixmap(Pixmap pixmap, Screen* screen, char* imageName, Pixel foreground,
                                  Pixel background, int depth, Dimension width, Dimension height);

namespace {

constexpr int kSwatch = 20, kColumns = 8, kSwatches = 32;

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// The preloaded counter of replies waited for, or null without it.
unsigned long (*g_replies)() = nullptr;
unsigned long Replies() {
    return g_replies != nullptr ? g_replies() : 0;
}

class Listener : public NColorTypes::IXmColorBtnCb {
  public:
    void OnClickColorBtn(const NColorTypes::sRGBCOLOR&, unsigned long) override { ++clicks; }
    int clicks = 0;
};

// What the checks of UntilShownAndPainted cost, to leave out of the figures.
struct CheckCost {
    unsigned long requests = 0, replies = 0;
};

// Until `shell` is viewable and every event its showing caused has been
// handled (the exposes painted).
CheckCost UntilShownAndPainted(XtAppContext app, Widget shell) {
    Display* dpy = XtDisplay(shell);
    CheckCost cost;
    for (;;) {
        const unsigned long requests = XNextRequest(dpy), replies = Replies();
        XSync(dpy, False);  // every event so far is in the queue
        XWindowAttributes a;
        const bool viewable =
            XGetWindowAttributes(dpy, XtWindow(shell), &a) && a.map_state == IsViewable;
        cost.requests += XNextRequest(dpy) - requests;
        cost.replies += Replies() - replies;
        while (XtAppPending(app) != 0) XtAppProcessEvent(app, XtIMAll);
        if (viewable) return cost;
    }
}

// A swatch pixmap filled directly: on TrueColor the pixel is the components
// shifted into the masks.
Pixmap FilledSwatch(Display* dpy, const NColorTypes::sRGBCOLOR& c) {
    Visual* visual = DefaultVisual(dpy, DefaultScreen(dpy));
    const int depth = DefaultDepth(dpy, DefaultScreen(dpy));
    Window root = RootWindow(dpy, DefaultScreen(dpy));
    auto place = [](unsigned value, unsigned long mask) {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++shift;
        int bits = 0;
        while (mask & 1) mask >>= 1, ++bits;
        return static_cast<unsigned long>(value >> (8 - bits)) << shift;
    };
    const unsigned long pixel = place(c.red, visual->red_mask) |
                                place(c.green, visual->green_mask) |
                                place(c.blue, visual->blue_mask);
    Pixmap pixmap = XCreatePixmap(dpy, root, kSwatch, kSwatch, static_cast<unsigned>(depth));
    XGCValues values;
    values.foreground = pixel;
    GC gc = XCreateGC(dpy, pixmap, GCForeground, &values);
    XFillRectangle(dpy, pixmap, gc, 0, 0, kSwatch, kSwatch);
    XFreeGC(dpy, gc);
    return pixmap;
}

// The library's widget tree by hand: shell, main form, palette form, then
// the buttons, each created unmanaged, given its pixmap, then managed. The
// pixmaps are made the XPM way, filled directly, or taken from `premade`.
Widget BuildCopy(Widget parent, bool xpm, const Pixmap* premade) {
    Display* dpy = XtDisplay(parent);
    Arg args[9];
    Cardinal n = 0;
    XtSetArg(args[n], XtNallowShellResize, True), ++n;
    XtSetArg(args[n], XtNtitle, "Color Selection"), ++n;
    Widget shell = XmCreateDialogShell(parent, const_cast<char*>("wColorDlg_Shell"), args, n);
    n = 0;
    XtSetArg(args[n], XmNautoUnmanage, False), ++n;
    Widget main = XmCreateForm(shell, const_cast<char*>("wColorDlg_MainForm"), args, n);
    Widget palette = XmCreateForm(main, const_cast<char*>("wColorDlg_PaletteForm"), nullptr, 0);
    n = 0;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM), ++n;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), ++n;
    XtSetValues(palette, args, n);
    XtManageChild(palette);

    Window root = RootWindow(dpy, DefaultScreen(dpy));
    Widget buttons[kSwatches];
    for (int j = 0; j < kSwatches; ++j) {
        n = 0;
        XtSetArg(args[n], XmNleftAttachment, j % kColumns ? XmATTACH_WIDGET : XmATTACH_FORM), ++n;
        if (j % kColumns) XtSetArg(args[n], XmNleftWidget, buttons[j - 1]), ++n;
        XtSetArg(args[n], XmNtopAttachment, j / kColumns ? XmATTACH_WIDGET : XmATTACH_FORM), ++n;
        if (j / kColumns) XtSetArg(args[n], XmNtopWidget, buttons[j - kColumns]), ++n;
        XtSetArg(args[n], XmNrightAttachment, XmATTACH_NONE), ++n;
        XtSetArg(args[n], XmNbottomAttachment, XmATTACH_NONE), ++n;
        XtSetArg(args[n], XmNlabelType, XmPIXMAP), ++n;
        Widget button = XmCreatePushButton(palette, const_cast<char*>("."), args, n);
        const NColorTypes::sRGBCOLOR& c = kivtest::kPalette[j];
        Pixmap pixmap = XmUNSPECIFIED_PIXMAP;
        if (xpm) {
            char header[16], color[32], row[kSwatch + 1];
            std::snprintf(header, sizeof header, "%d %d 1 1", kSwatch, kSwatch);
            std::snprintf(color, sizeof color, ". c #%04X%04X%04X", c.red * 257, c.green * 257,
                          c.blue * 257);
            std::memset(row, '.', kSwatch);
            row[kSwatch] = '\0';
            char* data[2 + kSwatch];
            data[0] = header;
            data[1] = color;
            for (int r = 0; r < kSwatch; ++r) data[2 + r] = row;
            XpmCreatePixmapFromData(dpy, root, data, &pixmap, nullptr, nullptr);
        } else if (premade != nullptr) {
            pixmap = premade[j];
        } else {
            pixmap = FilledSwatch(dpy, c);
        }
        XtSetArg(args[0], XmNlabelPixmap, pixmap);
        XtSetValues(button, args, 1);
        XtManageChild(button);
        buttons[j] = button;
    }
    XtManageChild(main);
    return shell;
}

// Motif's colour selector in a dialog shell, shown as the library's dialog.
Widget BuildSelector(Widget parent) {
    Arg args[2];
    Cardinal n = 0;
    XtSetArg(args[n], XtNallowShellResize, True), ++n;
    XtSetArg(args[n], XtNtitle, "Color Selection"), ++n;
    Widget shell = XmCreateDialogShell(parent, const_cast<char*>("selectorShell"), args, n);
    Widget form = XmCreateForm(shell, const_cast<char*>("selectorForm"), nullptr, 0);
    XtManageChild(XmCreateColorSelector(form, const_cast<char*>("selector"), nullptr, 0));
    XtManageChild(form);
    return shell;
}

// A warm host: its shell realized and mapped with Motif widgets of its own
// inside, so that Motif's display object and its default colors exist, as
// in any host that has a window up.
Widget WarmHost(XtAppContext& app) {
    Widget top = kivxsession::OpenApplicationShell(app, "FirstShow", 200, 100);
    if (top == nullptr) return nullptr;
    Widget form = XmCreateForm(top, const_cast<char*>("hostForm"), nullptr, 0);
    XtManageChild(XmCreatePushButton(form, const_cast<char*>("hostButton"), nullptr, 0));
    XtManageChild(form);
    XtRealizeWidget(top);
    UntilShownAndPainted(app, top);
    return top;
}

// The library's names, once it is loaded and initialised as a host does.
struct LoadedLibrary {
    int (*show)(Widget, NColorTypes::IXmColorBtnCb*) = nullptr;
    Widget* shell = nullptr;
    Widget* palette = nullptr;
};

// Loads and initialises the plug-in and prints what that cost in requests.
bool LoadLibrary(const char* path, kivhost::PluginHost& host, Display* dpy, LoadedLibrary& lib) {
    const unsigned long before = XNextRequest(dpy);
    void* plugin = dlopen(path, RTLD_NOW);
    if (plugin == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return false;
    }
    auto init =
        reinterpret_cast<decltype(&InitKivPlugin)>(dlsym(plugin, NKivSymbols::kInitKivPlugin));
    if (init == nullptr || init("first-show", nullptr, &host) != 0) return false;
    std::printf("load_requests=%lu ", XNextRequest(dpy) - before);
    lib.show = reinterpret_cast<decltype(lib.show)>(dlsym(plugin, NKivSymbols::kShowDialog));
    lib.shell = static_cast<Widget*>(dlsym(plugin, NKivSymbols::kShell));
    lib.palette = static_cast<Widget*>(dlsym(plugin, NKivSymbols::kPaletteForm));
    return lib.show != nullptr && lib.shell != nullptr && lib.palette != nullptr;
}

// The measured section: the first show until mapped and painted, less what
// the checks for that cost.
void MeasureFirstShow(XtAppContext app, Widget top, const std::string& mode,
                      const LoadedLibrary& lib, Listener& listener) {
    Display* dpy = XtDisplay(top);
    Pixmap cached[kSwatches];
    const Pixmap* premade = nullptr;
    if (mode == "cached") {
        // Made and recorded in Motif's pixmap cache with their size, as
        // XmGetPixmap leaves the pixmaps it makes: the labels ask nothing.
        for (int j = 0; j < kSwatches; ++j) {
            cached[j] = FilledSwatch(dpy, kivtest::kPalette[j]);
            _XmCachePixmap(cached[j], XtScreen(top), const_cast<char*>(""), 1, 0,
                           DefaultDepthOfScreen(XtScreen(top)), kSwatch, kSwatch);
        }
        premade = cached;
    }
    XSync(dpy, False);
    const unsigned long requests0 = XNextRequest(dpy), replies0 = Replies();
    const double t0 = Now();
    CALLGRIND_TOGGLE_COLLECT;
    Widget dialog = nullptr;
    if (lib.show != nullptr) {
        lib.show(top, &listener);
        dialog = *lib.shell;
    } else if (mode == "selector") {
        dialog = BuildSelector(top);
    } else {
        dialog = BuildCopy(top, mode == "xpm", premade);
    }
    const CheckCost checks = UntilShownAndPainted(app, dialog);
    CALLGRIND_TOGGLE_COLLECT;
    const double t1 = Now();
    const unsigned long requests = XNextRequest(dpy) - requests0 - checks.requests;
    const unsigned long replies = Replies() - replies0 - checks.replies;
    std::printf("requests=%lu roundtrips=%lu wall_us=%.0f", requests, replies, t1 - t0);
}

// A click's path, from the swatch's activate callback to the client.
bool MeasureClick(Display* dpy, Widget palette, const Listener& listener) {
    WidgetList swatches = nullptr;
    Cardinal count = 0;
    XtVaGetValues(palette, XmNchildren, &swatches, XmNnumChildren, &count, nullptr);
    if (count < 2) return false;
    XmPushButtonCallbackStruct activate = {};
    activate.reason = XmCR_ACTIVATE;
    const unsigned long before = XNextRequest(dpy);
    XtCallCallbacks(swatches[1], XmNactivateCallback, &activate);
    std::printf(" click_requests=%lu clicks=%d", XNextRequest(dpy) - before, listener.clicks);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc >= 3 ? argv[1] : "";
    if (mode != "library" && mode != "xpm" && mode != "direct" && mode != "cached" &&
        mode != "selector") {
        std::fputs("usage: first_show_bench library|xpm|direct|cached|selector <plug-in path>\n",
                   stderr);
        return 2;
    }
    g_replies = reinterpret_cast<unsigned long (*)()>(dlsym(RTLD_DEFAULT, "kiv_reply_count"));
    XtAppContext app;
    Widget top = WarmHost(app);
    if (top == nullptr) return 1;
    kivhost::MenuService menu(top);
    kivhost::PluginHost host(menu);
    Listener listener;
    LoadedLibrary lib;
    if (mode == "library" && !LoadLibrary(argv[2], host, XtDisplay(top), lib)) return 1;
    MeasureFirstShow(app, top, mode, lib, listener);
    if (lib.palette != nullptr && !MeasureClick(XtDisplay(top), *lib.palette, listener)) return 1;
    std::printf("\n");
    return 0;
}
