// The demo as a user starts it, timed from outside (scripts/demo-start.sh):
// exec, until its main window shows text; then Ctrl+P through XTest, until
// the dialog's top-left (white) swatch is on the screen; then SIGTERM. The
// demo talks to DEMO_DISPLAY (a delaying proxy, say); this program watches
// SERVER_DISPLAY, the server itself, so its own checks cost no delay.
// With "start" it stops after the main window; with "show" it marks the
// moment before Ctrl+P for the reply tracer (SIGUSR2) and ends the demo by
// SIGUSR1 once the dialog is painted (the tracer's report, and no save at a
// quit). KIV_DEMO_PRELOAD is the demo's LD_PRELOAD (the reply
// tracer). Prints key=value pairs.
// usage: demo_start_bench start|dialog|show DEMO SERVER_DISPLAY DEMO_DISPLAY DEFAULTS
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "xsession/WindowContent.h"

namespace {

double NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template <typename Done>
bool Poll(Done done, double boundMs = 60000) {
    const double end = NowMs() + boundMs;
    while (NowMs() < end) {
        if (done()) return true;
        const timespec pause = {0, 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fputs(
            "usage: demo_start_bench start|dialog|show DEMO SERVER_DISPLAY DEMO_DISPLAY "
            "DEFAULTS\n",
            stderr);
        return 2;
    }
    const bool show = std::strcmp(argv[1], "show") == 0;
    const bool dialog = show || std::strcmp(argv[1], "dialog") == 0;
    Display* dpy = XOpenDisplay(argv[3]);
    if (dpy == nullptr) return 1;
    const Window root = DefaultRootWindow(dpy);
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), 1, 1, CurrentTime);
    XSync(dpy, False);

    const double t0 = NowMs();
    const pid_t demo = fork();
    if (demo == 0) {
        setenv("DISPLAY", argv[4], 1);
        // The tracer goes into the demo only.
        if (const char* preload = std::getenv("KIV_DEMO_PRELOAD")) setenv("LD_PRELOAD", preload, 1);
        execl(argv[2], argv[2], "--defaults", argv[5], static_cast<char*>(nullptr));
        _exit(127);
    }
    Window main = None;
    const bool shown = Poll([&] {
        main = kivxsession::FindViewableTitled(dpy, root, "kivcolor-demo");
        return main != None && kivxsession::HasBlackPixel(dpy, main);
    });
    const double t1 = NowMs();
    double t2 = t1, t3 = t1;
    bool painted = false;
    if (shown && dialog) {
        // "show": the demo settles after drawing (its idle work done), and
        // the reply tracer marks the moment, so that its table tells the
        // waits from Ctrl+P on from those before.
        if (show) {
            const timespec settle = {1, 500 * 1000 * 1000};  // a user does not press at once
            nanosleep(&settle, nullptr);
            kill(demo, SIGUSR2);
        }
        // No window manager: the keys go where the pointer is.
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(dpy, main, root, 100, 60, &x, &y, &child);
        XTestFakeMotionEvent(dpy, DefaultScreen(dpy), x, y, CurrentTime);
        const KeyCode control = XKeysymToKeycode(dpy, XK_Control_L),
                      p = XKeysymToKeycode(dpy, XK_p);
        t2 = NowMs();
        XTestFakeKeyEvent(dpy, control, True, CurrentTime);
        XTestFakeKeyEvent(dpy, p, True, CurrentTime);
        XTestFakeKeyEvent(dpy, p, False, CurrentTime);
        XTestFakeKeyEvent(dpy, control, False, CurrentTime);
        XSync(dpy, False);
        painted = Poll([&] {
            const Window w = kivxsession::FindViewableTitled(dpy, root, "Color Selection");
            return w != None && kivxsession::PixelOf(dpy, w, 14, 14) == 0xFFFFFF;
        });
        t3 = NowMs();
    }
    kill(demo, show ? SIGUSR1 : SIGTERM);
    int status = 0;
    waitpid(demo, &status, 0);
    std::printf("main_ms=%.0f", t1 - t0);
    if (dialog) std::printf(" dialog_ms=%.0f total_ms=%.0f", t3 - t2, t3 - t0);
    std::printf(" ok=%d\n", shown && (!dialog || painted) ? 1 : 0);
    XCloseDisplay(dpy);
    return shown && (!dialog || painted) ? 0 : 1;
}
