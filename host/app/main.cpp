// kivcolor-demo: a small Motif application that loads libkivcolorsrvc the
// way a host does and exercises it. With --headless it runs a scripted
// session on a private Xvfb server instead of the user's display.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <X11/Shell.h>
#include <Xm/Protocols.h>
#include <Xm/Xm.h>

#include "host/app/DemoOptions.h"
#include "host/app/DemoWindow.h"
#include "host/app/FallbackResources.h"
#include "host/app/HeadlessSession.h"
#include "host/plugin/HostServices.h"
#include "host/plugin/PluginLoader.h"
#include "host/app/XtValueOptions.h"
#include "host/defaults/XdefaultsFile.h"
#include "host/geometry/FollowedFrame.h"
#include "host/geometry/FrameWindow.h"
#include "host/geometry/GeometryFunctions.h"
#include "host/geometry/Monitors.h"
#include "xsession/XvfbServer.h"

namespace {

kivhost::Plugin g_plugin;
kivxsession::XvfbServer g_xvfb;
std::optional<kivhost::XdefaultsFile> g_defaults;  // where the dialog's geometry is kept
std::string g_privateDefaultsDir;                  // headless without --defaults
XtSignalId g_quitSignal = 0;
// Set by the quit signals, for the waits before the event loop runs.
volatile std::sig_atomic_t g_quitNoted = 0;

void RemovePrivateDefaults() {
    if (g_privateDefaultsDir.empty()) return;
    if (g_defaults) g_defaults->Remove();
    rmdir(g_privateDefaultsDir.c_str());
    g_privateDefaultsDir.clear();
}

// Every way out: the plug-in is unloaded first (its unload has the host
// save the dialog geometry), then the private server and files go. No event
// is dispatched afterwards, since the dialog's callbacks left with the
// plug-in.
[[noreturn]] void Quit(int status) {
    std::fflush(stdout);
    kivhost::UnloadPlugin(g_plugin);
    RemovePrivateDefaults();
    g_xvfb.Stop();
    std::exit(status);
}

// The display is gone (its server ended, the link dropped): nothing of the
// session can be trusted, the dialog's geometry least of all, so nothing is
// saved and no X call is made again; the private server and files still go.
int DisplayLost(Display* dpy) {
    std::fflush(stdout);
    std::fprintf(stderr,
                 "kivcolor-demo: lost the connection to display \"%s\"; the dialog geometry is "
                 "not saved\n",
                 DisplayString(dpy));
    RemovePrivateDefaults();
    g_xvfb.Stop();
    _exit(1);
}

void QuitNormally() {
    Quit(0);
}

void WmDeleteCb(Widget, XtPointer, XtPointer) {
    Quit(0);
}

// SIGTERM, SIGINT and SIGHUP end the program as Quit does, from the event
// loop: the handler only notes the signal.
void NoteQuitSignal(int) {
    g_quitNoted = 1;
    XtNoticeSignal(g_quitSignal);
}

void QuitSignalCb(XtPointer, XtSignalId*) {
    Quit(0);
}

void CatchQuitSignals(XtAppContext app) {
    g_quitSignal = XtAppAddSignal(app, QuitSignalCb, nullptr);
    struct sigaction action = {};
    action.sa_handler = NoteQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    // A file size limit makes the write fail with EFBIG, which the defaults
    // file reports ("File too large") and recovers from, temporary removed;
    // the signal would end the program in the middle of a save instead.
    signal(SIGXFSZ, SIG_IGN);
}

// The defaults file's warnings, as the program's own.
void WarnAboutDefaults(const std::string& warning) {
    std::fprintf(stderr, "kivcolor-demo: %s\n", warning.c_str());
}

int PrintVersion(const kivhost::DemoOptions& options) {
    std::printf("kivcolor-demo %s\n", KIV_PACKAGE_VERSION);
    kivhost::Plugin plugin;
    std::string error;
    const std::string& path = options.plugin;
    if (!kivhost::LoadPlugin(path, plugin, error)) {
        std::fprintf(stderr, "kivcolor-demo: %s\n", error.c_str());
        return 1;
    }
    std::printf("plug-in %s:\n%s", path.c_str(), plugin.projectVersion());
    kivhost::UnloadPlugin(plugin);
    return 0;
}

// Headless runs keep the user's real defaults file out of reach unless a
// file is named: a virtual screen's geometry has no place there.
bool MakePrivateDefaultsDir(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir =
        std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/kivcolor-demo-XXXXXX";
    if (mkdtemp(&dir[0]) == nullptr) {
        error = "cannot create a private defaults directory in " + dir;
        return false;
    }
    g_privateDefaultsDir = dir;
    return true;
}

// Acts on what the options say before any display is opened: help,
// version, mistakes. Returns the exit status, or -1 to run.
int ActOnOptions(kivhost::OptionsResult parsed, const kivhost::DemoOptions& options,
                 const std::string& error) {
    switch (parsed) {
        case kivhost::OptionsResult::kHelp:
            std::fputs(kivhost::DemoUsage().c_str(), stdout);
            return 0;
        case kivhost::OptionsResult::kVersion:
            return PrintVersion(options);
        case kivhost::OptionsResult::kError:
            std::fprintf(stderr, "kivcolor-demo: %s\nTry 'kivcolor-demo --help'.\n", error.c_str());
            return 2;
        case kivhost::OptionsResult::kRun:
            break;
    }
    if (!options.headless && (options.session.moveDialog || !options.session.screenshot.empty())) {
        std::fputs("kivcolor-demo: --screenshot and --move-dialog need --headless\n", stderr);
        return 2;
    }
    return -1;
}

// Where the geometry is kept, and for a headless run its private server.
void PrepareSession(const kivhost::DemoOptions& options) {
    std::string error;
    std::string path = options.defaults;
    if (path.empty() && options.headless) {
        if (!MakePrivateDefaultsDir(error)) {
            std::fprintf(stderr, "kivcolor-demo: %s\n", error.c_str());
            Quit(1);
        }
        path = g_privateDefaultsDir + "/Xdefaults";
    } else if (path.empty()) {
        path = kivhost::DefaultXdefaultsPath();
    }
    g_defaults.emplace(path, WarnAboutDefaults);
    kivhost::KeepGeometryIn(&*g_defaults);
    if (!options.headless) return;
    const std::string display = g_xvfb.Start(error, "960x400x24");
    if (display.empty()) {
        std::fprintf(stderr, "kivcolor-demo: cannot start Xvfb: %s\n", error.c_str());
        Quit(1);
    }
    setenv("DISPLAY", display.c_str(), 1);
}

// The display the command line or the environment names, for messages.
std::string DisplayNameFor(int argc, char** argv) {
    const char* named = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "-display" || std::string(argv[i]) == "-d") named = argv[i + 1];
    return XDisplayName(named);
}

// The application's top-level shell; what Xt leaves of the command line is
// a mistake. Tool tips are on unless the resources say otherwise; Motif
// reads them from this, the root-most shell.
Widget OpenApplication(XtAppContext& app, int& argc, char** argv) {
    XtSetLanguageProc(nullptr, nullptr, nullptr);
    XtToolkitInitialize();
    app = XtCreateApplicationContext();
    XtAppSetFallbackResources(app, kivhost::kFallbackResources);
    const std::string tried = DisplayNameFor(argc, argv);
    Display* dpy = XtOpenDisplay(app, nullptr, nullptr, "KivcolorDemo", kivhost::kXtValueOptions,
                                 kivhost::kXtValueOptionCount, &argc, argv);
    if (dpy == nullptr) {
        std::fprintf(stderr,
                     "kivcolor-demo: cannot open display \"%s\" (set DISPLAY, or run with "
                     "--headless)\n",
                     tried.c_str());
        Quit(1);
    }
    if (argc > 1) {
        // Xt leaves one of its own options in argv when its value is missing.
        if (argc == 2 && kivhost::XtOptionTakesValue(argv[1]))
            std::fprintf(stderr,
                         "kivcolor-demo: option %s needs a value\nTry 'kivcolor-demo --help'.\n",
                         argv[1]);
        else
            std::fprintf(stderr, "kivcolor-demo: unknown option: %s\nTry 'kivcolor-demo --help'.\n",
                         argv[1]);
        Quit(2);
    }
    Arg args[2];
    Cardinal n = 0;
    XtSetArg(args[n], XtNargc, argc), ++n;
    XtSetArg(args[n], XtNargv, argv), ++n;
    return XtAppCreateShell(nullptr, "KivcolorDemo", applicationShellWidgetClass, dpy, args, n);
}

// Loads the plug-in and initialises it with the program's plug-in host.
void StartPlugin(const std::string& path, kivhost::PluginHost& host) {
    std::string error;
    kivhost::LoadLimits limits;
    limits.quit = &g_quitNoted;
    bool interrupted = false;
    if (!kivhost::LoadPlugin(path, g_plugin, error, limits, &interrupted)) {
        if (interrupted) Quit(0);  // as the signal would in the event loop
        std::fprintf(stderr, "kivcolor-demo: %s\n", error.c_str());
        Quit(1);
    }
    // The plug-in reads the void* as an IKivPluginHost*: hand over exactly that.
    const int init = g_plugin.initKivPlugin("kivcolor-demo", nullptr,
                                            static_cast<NKivExtColorSrvc::IKivPluginHost*>(&host));
    if (init != 0) {
        std::fprintf(stderr, "kivcolor-demo: the plug-in did not initialise (%d)\n", init);
        Quit(1);
    }
}

// A descriptor 0, 1 or 2 closed at the start (a launcher's `>&-`) would be
// the next file or connection opened, the X connection among them, and
// every line printed would go there: each closed one is opened on
// /dev/null before anything else is opened.
void OpenStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    OpenStandardDescriptors();
    // A server that goes away leaves the X connection's socket closed: the
    // next write there must fail (and Xlib call the lost-connection handler,
    // which says so and saves nothing), not kill the program by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    kivhost::DemoOptions options;
    std::string error;
    const kivhost::OptionsResult parsed = kivhost::TakeDemoOptions(argc, argv, options, error);
    if (options.plugin.empty()) options.plugin = kivhost::DefaultPluginPath();
    const int status = ActOnOptions(parsed, options, error);
    if (status >= 0) return status;
    PrepareSession(options);

    XtAppContext app;
    XSetIOErrorHandler(DisplayLost);
    Widget top = OpenApplication(app, argc, argv);
    CatchQuitSignals(app);
    kivhost::MenuService menu(top);
    kivhost::PluginHost host(menu);
    StartPlugin(options.plugin, host);

    kivhost::DemoWindow window(top, g_plugin, host, QuitNormally);
    Atom deleteWindow = XmInternAtom(XtDisplay(top), const_cast<char*>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(top, deleteWindow, WmDeleteCb, nullptr);
    XtRealizeWidget(top);
    // Followed from the start: where the main window is, for the dialog's
    // first place beside it, is known before the user asks for the dialog.
    kivhost::FollowFrame(top);
    kivhost::FollowWindowManagerFeatures(XtDisplay(top), RootWindowOfScreen(XtScreen(top)));
    // The monitors too: a show places the dialog on them without asking,
    // and a change (a monitor gone) brings a dialog on none back.
    kivhost::FollowMonitors(XtDisplay(top), kivhost::KeepDialogOnMonitors);

    if (options.headless) {
        const bool ok =
            kivhost::RunHeadlessSession(app, top, window, g_plugin, options.session, error);
        if (!ok)
            std::fprintf(stderr, "kivcolor-demo: headless session failed: %s\n", error.c_str());
        Quit(ok ? 0 : 1);
    }
    XtAppMainLoop(app);
    return 0;
}
