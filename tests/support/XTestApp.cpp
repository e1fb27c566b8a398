// The tests' Xt application, key input and screen reading.
#include <gtest/gtest.h>

#include "tests/support/XTestApp.h"

#include <cstdio>
#include <cstdlib>

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace kivtest {

namespace {

// Builds the process's one Xt application and gives tests key input, pixel reads and a count of X
// errors. On the first Get, the constructor opens the display, installs both error handlers, loads
// the resource lines, then realizes the shell and pumps events until it is on screen. RecordXError
// adds to the counter declared here, which TakeXErrors returns and clears.
int g_xErrors = 0;

// Returning lets the test go on, where Xlib's default handler would exit. Errors arrive
// asynchronously, so one may be reported well after the call that caused it unless the test syncs.
int RecordXError(Display* dpy, XErrorEvent* e) {
    char text[256];
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    ++g_xErrors;
    ADD_FAILURE() << "X error: " << text << " (request " << int(e->request_code) << "."
                  << int(e->minor_code) << ", resource 0x" << std::hex << e->resourceid << ")";
    return 0;
}

// Xlib ends the process after this returns; say why first, in the test's
// terms, instead of Xlib's bare "connection lost".
int ReportLostServer(Display* /*dpy*/) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr,
                 "\nFAILED: %s%s%s: the connection to the X server was lost "
                 "(the private Xvfb died or was stopped)\n",
                 test != nullptr ? test->test_suite_name() : "outside any test",
                 test != nullptr ? "." : "", test != nullptr ? test->name() : "");
    std::fflush(stderr);
    // Skips exit handlers and static destructors, which would otherwise use the dead display. It
    // need not flush stdio either, hence the explicit fflush.
    std::_Exit(1);
}

}  // namespace

XTestApp& XTestApp::Get(const std::vector<std::string>& resources) {
    // Lives until exit: the library's static objects free their pixmaps on
    // this display when the process ends.
    static XTestApp* app = new XTestApp(resources);
    return *app;
}

XTestApp::XTestApp(const std::vector<std::string>& resources) {
    XtToolkitInitialize();
    XtAppContext app = XtCreateApplicationContext();
    int argc = 1;
    char name[] = "kivtest";
    char* argv[] = {name, nullptr};
    Display* dpy = XtOpenDisplay(app, nullptr, "kivtest", "KivTest", nullptr, 0, &argc, argv);
    if (dpy == nullptr) {
        ADD_FAILURE() << "cannot open display "
                      << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        // A recorded failure alone would let the constructor continue with a null display.
        std::abort();
    }
    Attach(app, dpy);
    XSetErrorHandler(RecordXError);
    XSetIOErrorHandler(ReportLostServer);
    // Clicks in quick succession on one button must not merge into one.
    XtSetMultiClickTime(dpy_, 1);
    XrmDatabase db = XtDatabase(dpy_);
    // Widgets read the database when they are created, so these lines must precede the shell. A
    // later line for the same resource replaces an earlier one.
    for (const std::string& line : resources) XrmPutLineResource(&db, line.c_str());

    Arg args[4];
    Cardinal n = 0;
    // XtSetArg is a macro that evaluates its first argument twice, so n is incremented in a
    // separate statement.
    XtSetArg(args[n], XtNwidth, 200);
    ++n;
    XtSetArg(args[n], XtNheight, 120);
    ++n;
    XtSetArg(args[n], XtNx, 10);
    ++n;
    XtSetArg(args[n], XtNy, 10);
    ++n;
    top_ = XtAppCreateShell("kivtest", "KivTest", applicationShellWidgetClass, dpy_, args, n);
    XtRealizeWidget(top_);
    PumpUntil([this] { return IsOnScreen(top_); });
}

void XTestApp::Key(unsigned long keysym, bool shift) {
    const KeyCode shiftCode = XKeysymToKeycode(dpy_, XK_Shift_L);
    // A keycode names a key, not a shift level: the keysyms for "a" and "A" normally share one, so
    // a capital needs shift set.
    const KeyCode code = XKeysymToKeycode(dpy_, keysym);
    if (shift) XTestFakeKeyEvent(dpy_, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(dpy_, shiftCode, False, CurrentTime);
    // Makes sure the server has processed the key events before returning; the caller still has to
    // pump them to the widgets.
    XSync(dpy_, False);
}

unsigned long XTestApp::PixelAt(int x, int y) {
    XImage* image = XGetImage(dpy_, DefaultRootWindow(dpy_), x, y, 1, 1, AllPlanes, ZPixmap);
    // Cannot be confused with a color, since real pixels are masked to 24 bits below. The masked
    // value compares directly with Rgb(): 255, 128, 0 is 0xFF8000.
    if (image == nullptr) return ~0UL;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

int XTestApp::TakeXErrors() {
    const int n = g_xErrors;
    g_xErrors = 0;
    return n;
}

}  // namespace kivtest
