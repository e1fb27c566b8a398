// The X side of a test program: a private Xvfb for the whole program, an Xt
// application with a realized top-level shell standing in for the host's,
// event pumping, and pointer and key input through XTest.
#ifndef KIV_TESTS_XTESTAPP_H
#define KIV_TESTS_XTESTAPP_H

#include <functional>
#include <string>
#include <vector>

#include <X11/Intrinsic.h>

#include "xsession/XtInput.h"

namespace kivtest {

using kivxsession::Rect;

// Event pumping, window state and pointer input come from kivxsession::XtInput.
class XTestApp : public kivxsession::XtInput {
  public:
    // The process's application, created at the first call. Extra resource
    // lines (e.g. "*toolTipEnable: True") go into the display's database
    // before the top-level shell is created; only the first call's count.
    static XTestApp& Get(const std::vector<std::string>& resources = {});

    XtAppContext Context() const { return app_; }
    Display* Dpy() const { return dpy_; }
    Widget TopLevel() const { return top_; }

    // Press and release a key by keysym, with Shift when `shift` is set.
    void Key(unsigned long keysym, bool shift = false);

    // Pixel value at a root position, read back with XGetImage.
    unsigned long PixelAt(int x, int y);

    // X protocol errors seen since the last call; each also fails the test.
    int TakeXErrors();

  private:
    XTestApp(const std::vector<std::string>& resources);

    Widget top_ = nullptr;
};

// Packs 8-bit components as a 24-bit TrueColor pixel.
inline unsigned long Rgb(int r, int g, int b) {
    return (static_cast<unsigned long>(r) << 16) | (static_cast<unsigned long>(g) << 8) |
           static_cast<unsigned long>(b);
}

}  // namespace kivtest

#endif  // KIV_TESTS_XTESTAPP_H
