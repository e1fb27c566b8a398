// Xt application, event pumping and XTest input for the tests.
#include <gtest/gtest.h>

#include "XTestApp.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace kivtest {

namespace {

int g_xErrors = 0;

int RecordXError(Display* dpy, XErrorEvent* e) {
    char text[256];
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    ++g_xErrors;
    ADD_FAILURE() << "X error: " << text << " (request " << int(e->request_code) << "."
                  << int(e->minor_code) << ", resource 0x" << std::hex << e->resourceid << ")";
    return 0;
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
    app_ = XtCreateApplicationContext();
    int argc = 1;
    char name[] = "kivtest";
    char* argv[] = {name, nullptr};
    dpy_ = XtOpenDisplay(app_, nullptr, "kivtest", "KivTest", nullptr, 0, &argc, argv);
    if (dpy_ == nullptr) {
        ADD_FAILURE() << "cannot open display "
                      << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        std::abort();
    }
    XSetErrorHandler(RecordXError);
    // Clicks in quick succession on one button must not merge into one.
    XtSetMultiClickTime(dpy_, 1);
    XrmDatabase db = XtDatabase(dpy_);
    for (const std::string& line : resources) XrmPutLineResource(&db, line.c_str());

    Arg args[4];
    Cardinal n = 0;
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

void XTestApp::Pump() {
    XSync(dpy_, False);
    while (XtAppPending(app_) != 0) XtAppProcessEvent(app_, XtIMAll);
}

bool XTestApp::PumpUntil(const std::function<bool()>& done, int maxMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    for (;;) {
        Pump();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
        poll(&p, 1, 5);  // also lets Xt timers come due
    }
}

Rect XTestApp::RootGeometry(Widget w) {
    Rect r;
    Window win = XtWindow(w);
    if (win == None) return r;
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy_, win, &attrs);
    Window child;
    XTranslateCoordinates(dpy_, win, DefaultRootWindow(dpy_), 0, 0, &r.x, &r.y, &child);
    r.width = static_cast<unsigned>(attrs.width);
    r.height = static_cast<unsigned>(attrs.height);
    return r;
}

bool XTestApp::IsOnScreen(Widget w) {
    if (w == nullptr || XtWindow(w) == None) return false;
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy_, XtWindow(w), &attrs);
    return attrs.map_state == IsViewable;
}

void XTestApp::MovePointer(int x, int y) {
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
    XSync(dpy_, False);
}

void XTestApp::ClickAt(int x, int y) {
    MovePointer(x, y);
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XSync(dpy_, False);
}

void XTestApp::Click(Widget w) {
    const Rect r = RootGeometry(w);
    ClickAt(r.CenterX(), r.CenterY());
}

void XTestApp::Key(unsigned long keysym, bool shift) {
    const KeyCode shiftCode = XKeysymToKeycode(dpy_, XK_Shift_L);
    const KeyCode code = XKeysymToKeycode(dpy_, keysym);
    if (shift) XTestFakeKeyEvent(dpy_, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(dpy_, shiftCode, False, CurrentTime);
    XSync(dpy_, False);
}

unsigned long XTestApp::PixelAt(int x, int y) {
    XImage* image = XGetImage(dpy_, DefaultRootWindow(dpy_), x, y, 1, 1, AllPlanes, ZPixmap);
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
