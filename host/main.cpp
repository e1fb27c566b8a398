// kivcolor-demo: a small Motif application that loads libkivcolorsrvc the
// way a host does and exercises it. Headless (no $DISPLAY, or --headless)
// it runs a scripted session on a private Xvfb and writes a screenshot.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include <X11/Shell.h>
#include <Xm/Protocols.h>
#include <Xm/Xm.h>

#include "DemoWindow.h"
#include "HeadlessSession.h"
#include "HostServices.h"
#include "PluginLoader.h"
#include "XdefaultsStore.h"
#include "XvfbServer.h"

namespace {

// Reads the command line, loads the plug-in, opens Xt on the user's display or on a private Xvfb,
// and then runs the scripted session or the main loop. The order in main matters: DISPLAY has to
// be set before Xt opens the display, and the plug-in is initialised with its host before the
// window that uses both is built. The window's quit, the window manager's close, a failed
// initialisation and the end of a headless session all leave through Quit, which works on the two
// globals.
const char kUsage[] =
    "usage: kivcolor-demo [--plugin PATH] [--defaults FILE] [--headless]\n"
    "                     [--screenshot FILE] [--move-dialog X,Y,W,H]\n"
    "  --plugin PATH         the plug-in to load (default: libkivcolorsrvc.so beside this "
    "program)\n"
    "  --defaults FILE       the X resource file for the dialog geometry\n"
    "                        (default: $XDG_CONFIG_HOME/vorbenix/Xdefaults)\n"
    "  --headless            run the scripted session on a private Xvfb (the default\n"
    "                        when $DISPLAY is not set)\n"
    "  --screenshot FILE     where headless mode writes its PNG (default: kivcolor-demo.png)\n"
    "  --move-dialog X,Y,W,H headless: move and resize the dialog before quitting\n";

struct Options {
    std::string plugin;
    std::string defaults;
    bool headless = false;
    kivhost::SessionOptions session;
};

std::string BesideThisProgram(const char* name) {
    char self[4096];
    // readlink writes no terminating null, so the string is built from the returned length. On
    // failure the bare name is returned.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return name;
    std::string path(self, static_cast<size_t>(n));
    // "/opt/kiv/kivcolor-demo" keeps "/opt/kiv/". With no slash, npos + 1 wraps to 0 and the name
    // stands alone.
    return path.substr(0, path.rfind('/') + 1) + name;
}

// Defaults are filled in first and options overwrite them, so the last of a repeated option wins.
// An option that lacks its value at the end of the line falls through to the last branch and fails
// like an unknown one.
bool Parse(int argc, char** argv, Options& o) {
    o.plugin = BesideThisProgram("libkivcolorsrvc.so");
    o.session.screenshot = "kivcolor-demo.png";
    const char* display = std::getenv("DISPLAY");
    o.headless = display == nullptr || display[0] == '\0';
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--plugin" && hasValue) {
            o.plugin = argv[++i];
        } else if (arg == "--defaults" && hasValue) {
            o.defaults = argv[++i];
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--screenshot" && hasValue) {
            o.session.screenshot = argv[++i];
        } else if (arg == "--move-dialog" && hasValue) {
            auto& s = o.session;
            // All four numbers are needed and the size must be positive, while X and Y may be
            // negative: "10,20,300" and "10,20,300,0" both fail.
            if (std::sscanf(argv[++i], "%d,%d,%d,%d", &s.moveX, &s.moveY, &s.moveWidth,
                            &s.moveHeight) != 4 ||
                s.moveWidth <= 0 || s.moveHeight <= 0)
                return false;
            s.moveDialog = true;
        } else {
            return false;
        }
    }
    return true;
}

kivhost::Plugin g_plugin;
kivhost::XvfbServer g_xvfb;

// Quitting unloads the plug-in first: its unload has the host save the
// dialog geometry. No event is dispatched afterwards, since the dialog's
// callbacks left with the plug-in.
[[noreturn]] void Quit(int status) {
    std::fflush(stdout);
    kivhost::UnloadPlugin(g_plugin);
    g_xvfb.Stop();
    // std::exit does not destroy main's locals, so `window`, `host` and `menu` are not torn down
    // after the plug-in is unloaded.
    std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!options.defaults.empty()) kivhost::SetXdefaultsPath(options.defaults);

    std::string error;
    if (!kivhost::LoadPlugin(options.plugin, g_plugin, error)) {
        std::fprintf(stderr, "kivcolor-demo: %s\n", error.c_str());
        return 1;
    }

    if (options.headless) {
        const std::string display = g_xvfb.Start(error, "880x400x24");
        if (display.empty()) {
            std::fprintf(stderr, "kivcolor-demo: cannot start Xvfb: %s\n", error.c_str());
            return 1;
        }
        // Overwrites a DISPLAY already set, so --headless on a desktop opens its windows on the
        // private server.
        setenv("DISPLAY", display.c_str(), 1);
    }

    XtAppContext app;
    // Xt is shown the program name alone, since Parse has already dealt with the options.
    int xtArgc = 1;
    Widget top = XtVaOpenApplication(
        &app, "KivcolorDemo", nullptr, 0, &xtArgc, argv, nullptr, applicationShellWidgetClass,
        XtNtitle, "kivcolor-demo", XtNx, 20, XtNy, 20, XtNwidth, 560, XtNheight, 180,
        // Tool tips are read from the root-most shell.
        XmNtoolTipEnable, True, XmNtoolTipPostDelay, 400, XmNtoolTipPostDuration, 8000, nullptr);

    kivhost::MenuService menu(top);
    kivhost::PluginHost host(menu);
    const int init = g_plugin.initKivPlugin("kivcolor-demo", nullptr, &host);
    if (init != 0) {
        std::fprintf(stderr, "kivcolor-demo: the plug-in did not initialise (%d)\n", init);
        Quit(1);
    }

    kivhost::DemoWindow window(top, g_plugin, host);
    window.onQuit = [] { Quit(0); };
    Atom deleteWindow = XmInternAtom(XtDisplay(top), const_cast<char*>("WM_DELETE_WINDOW"), False);
    // Quit does not return, so Motif's own response to the close, which by default destroys the
    // shell, is not reached.
    XmAddWMProtocolCallback(
        top, deleteWindow, [](Widget, XtPointer, XtPointer) { Quit(0); }, nullptr);
    XtRealizeWidget(top);

    if (options.headless) {
        const bool ok =
            kivhost::RunHeadlessSession(app, top, window, g_plugin, options.session, error);
        if (!ok)
            std::fprintf(stderr, "kivcolor-demo: headless session failed: %s\n", error.c_str());
        // Ends the program here in headless mode, so the main loop below serves just the
        // interactive one.
        Quit(ok ? 0 : 1);
    }
    XtAppMainLoop(app);
    return 0;
}
