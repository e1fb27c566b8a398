// Stand-ins for XmCreatePushButton, XFreePixmap and XpmCreatePixmapFromData.
#include "tests/colordlg/XInterpose.h"

#include <dlfcn.h>

#include <X11/xpm.h>
#include <Xm/PushB.h>

namespace kivtest {

XCalls& Calls() {
    static XCalls* calls = new XCalls;  // outlives the library's static objects
    return *calls;
}

template <typename F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace kivtest

extern "C" Widget XmCreatePushButton(Widget parent, String name, ArgList args, Cardinal count) {
    auto& c = kivtest::Calls();
    ++c.createPushButton;
    c.lastPushButtonName = name;
    // Only the latest call's arguments remain. Names are copied, but a pointer value is kept as
    // the bare address.
    c.lastPushButtonArgs.clear();
    for (Cardinal i = 0; i < count; ++i)
        c.lastPushButtonArgs.push_back({args[i].name, args[i].value});
    static auto real =
        kivtest::Real<Widget (*)(Widget, String, ArgList, Cardinal)>("XmCreatePushButton");
    return real(parent, name, args, count);
}

extern "C" int XFreePixmap(Display* dpy, Pixmap pixmap) {
    // Repeats are kept, so a pixmap freed twice appears twice.
    kivtest::Calls().freedPixmaps.push_back(pixmap);
    static auto real = kivtest::Real<int (*)(Display*, Pixmap)>("XFreePixmap");
    return real(dpy, pixmap);
}

extern "C" int XpmCreatePixmapFromData(Display* dpy, Drawable d, char** data, Pixmap* pixmap,
                                       Pixmap* mask, XpmAttributes* attributes) {
    // A forced failure returns before pixmap and mask are written.
    if (kivtest::Calls().failXpmWith != 0) return kivtest::Calls().failXpmWith;
    static auto real =
        kivtest::Real<int (*)(Display*, Drawable, char**, Pixmap*, Pixmap*, XpmAttributes*)>(
            "XpmCreatePixmapFromData");
    return real(dpy, d, data, pixmap, mask, attributes);
}
