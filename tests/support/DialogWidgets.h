// Reading the palette dialog's widget tree back in the tests.
#ifndef KIV_TESTS_DIALOGWIDGETS_H
#define KIV_TESTS_DIALOGWIDGETS_H

#include <vector>

#include <X11/Xutil.h>
#include <Xm/Xm.h>

namespace kivtest {

inline std::vector<Widget> Children(Widget w) {
    WidgetList list = nullptr;
    Cardinal count = 0;
    XtVaGetValues(w, XmNchildren, &list, XmNnumChildren, &count, nullptr);
    return std::vector<Widget>(list, list + count);
}

// Swatch `index` of a palette form (its children in creation order), or null.
inline Widget SwatchOf(Widget paletteForm, int index) {
    const std::vector<Widget> swatches = Children(paletteForm);
    return static_cast<size_t>(index) < swatches.size() ? swatches[index] : nullptr;
}

// The pixel at the centre of `w`'s window, read back from the screen.
inline unsigned long PixelAtCenter(Display* dpy, Widget w) {
    XWindowAttributes a;
    XGetWindowAttributes(dpy, XtWindow(w), &a);
    XImage* image =
        XGetImage(dpy, XtWindow(w), a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

inline Pixmap LabelPixmapOf(Widget w) {
    Pixmap p = 0;
    XtVaGetValues(w, XmNlabelPixmap, &p, nullptr);
    return p;
}

}  // namespace kivtest

#endif  // KIV_TESTS_DIALOGWIDGETS_H
