// What the host order tests share: a host's parent shells and displays of
// its own, the plug-in loaded as a host loads it with a recording host, and
// the window manager's close.
#ifndef KIV_TESTS_HOSTORDER_H
#define KIV_TESTS_HOSTORDER_H

#include <gtest/gtest.h>

#include <vector>

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <Xm/AtomMgr.h>
#include <Xm/Xm.h>

#include "tests/support/DialogWidgets.h"
#include "tests/support/FakePluginHost.h"
#include "tests/support/GeometryRecorder.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/Recorders.h"
#include "tests/support/XTestApp.h"

namespace kivtest {

// A realized top-level shell of the host's, on `dpy`, to build the dialog under.
inline Widget NewParent(Display* dpy, kivxsession::XtInput& input) {
    Widget shell = XtVaAppCreateShell("parent", "Parent", topLevelShellWidgetClass, dpy, XtNwidth,
                                      120, XtNheight, 60, XtNx, 0, XtNy, 0, nullptr);
    XtRealizeWidget(shell);
    input.PumpUntil([&] { return input.IsOnScreen(shell); });
    return shell;
}

// A host with a display of its own (`display`, else $DISPLAY) that it
// closes before it unloads.
class ClosingHost {
  public:
    explicit ClosingHost(const char* display = nullptr) {
        context = XtCreateApplicationContext();
        int argc = 1;
        char name[] = "closing";
        char* argv[] = {name, nullptr};
        dpy = XtOpenDisplay(context, display, "closing", "Closing", nullptr, 0, &argc, argv);
        input = kivxsession::XtInput(context, dpy);
    }
    ~ClosingHost() { Close(); }
    ClosingHost(const ClosingHost&) = delete;
    ClosingHost& operator=(const ClosingHost&) = delete;

    void Close() {
        if (context != nullptr) XtDestroyApplicationContext(context);
        context = nullptr;
    }

    XtAppContext context = nullptr;
    Display* dpy = nullptr;
    kivxsession::XtInput input;
};

// What a window manager sends when the user closes the window.
inline void SendWmDelete(Display* dpy, Widget shell) {
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = XtWindow(shell);
    close.xclient.message_type = XmInternAtom(dpy, const_cast<char*>("WM_PROTOCOLS"), False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = XmInternAtom(dpy, const_cast<char*>("WM_DELETE_WINDOW"), False);
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, XtWindow(shell), False, NoEventMask, &close);
}

// The free cells of `colormap` (the display's default when None): taken one
// by one until none is left, then given back.
inline int FreeCells(Display* dpy, Colormap colormap = None) {
    if (colormap == None) colormap = DefaultColormap(dpy, DefaultScreen(dpy));
    std::vector<unsigned long> taken;
    unsigned long pixel = 0;
    while (XAllocColorCells(dpy, colormap, False, nullptr, 0, &pixel, 1)) taken.push_back(pixel);
    if (!taken.empty()) XFreeColors(dpy, colormap, taken.data(), static_cast<int>(taken.size()), 0);
    XSync(dpy, False);
    return static_cast<int>(taken.size());
}

class HostOrder : public testing::Test {
  protected:
    void SetUp() override {
        Geometry().Reset();
        ASSERT_TRUE(plugin.Load());
    }

    // Initialises the plug-in with `parent` as the menu service's widget and
    // launches the picker; true once the dialog is on screen.
    bool Launch(Widget parent, kivxsession::XtInput& input) {
        host.menu.parent = parent;
        if (plugin.Init(&host) != 0 || host.Service() == nullptr) return false;
        if (host.Service()->LaunchColorPicker(&picks) != 0) return false;
        return input.PumpUntil(
            [&] { return input.IsOnScreen(plugin.WidgetVar("wColorDlg_Shell")); });
    }
    bool Launch(Widget parent) { return Launch(parent, app); }

    // Clicks swatch `index` and waits for its color to arrive.
    bool Pick(int index, kivxsession::XtInput& input) {
        const size_t before = picks.picks.size();
        Widget swatch = SwatchOf(plugin.WidgetVar("wColorDlg_PaletteForm"), index);
        if (swatch == nullptr) return false;
        input.Click(swatch);
        return input.PumpUntil([&] { return picks.picks.size() > before; });
    }
    bool Pick(int index) { return Pick(index, app); }

    std::vector<Pixmap> SwatchPixmaps() {
        std::vector<Pixmap> pixmaps;
        for (Widget w : Children(plugin.WidgetVar("wColorDlg_PaletteForm")))
            pixmaps.push_back(LabelPixmapOf(w));
        return pixmaps;
    }

    // Reads the saved widget as the demo host does, so that a widget that is
    // gone shows in the memory checkers.
    void ReadWidgetWhenSaved() {
        Geometry().onSet = [this] {
            Dimension width = 0;
            XtVaGetValues(Geometry().lastSet.widget, XtNwidth, &width, nullptr);
            savedWidth = width;
        };
    }

    bool WidgetsForgotten() {
        return plugin.WidgetVar("wColorDlg_Shell") == nullptr &&
               plugin.WidgetVar("wColorDlg_MainForm") == nullptr &&
               plugin.WidgetVar("wColorDlg_PaletteForm") == nullptr;
    }

    XTestApp& app = XTestApp::Get({"*deleteResponse: destroy"});
    LoadedPlugin plugin{KIV_PLUGIN_PATH};
    FakePluginHost host;
    PickRecorder picks;
    int savedWidth = 0;
};

}  // namespace kivtest

#endif  // KIV_TESTS_HOSTORDER_H
