// The dialog's resources from the host's database (DialogResources.h).
#include "colordlg/DialogResources.h"

#include <cstddef>
#include <cstdlib>

#include <X11/StringDefs.h>
#include <X11/Shell.h>
#include <X11/Xresource.h>

namespace NColorDlg {

namespace {

// Looks up the dialog's title, near word and swatch scale as subresources of a parent widget and
// fills in whatever the host leaves out. Xt writes the raw answers into a Values record; the
// reader then replaces null strings and settles the scale, falling back on the desktop's Xft.dpi.
// The strings are passed on as pointers, not copied, so a caller must not free them.
constexpr char kShellName[] = "wColorDlg_Shell";
constexpr char kShellClass[] = "XmDialogShell";
constexpr int kDpiPerStep = 96;

struct Values {
    String title;
    String nearWord;
    int swatchScale;  // 0: not set
};

// Xt stores each value at its offset in Values, so type, size and offset must agree with the
// field. The null immediate default leaves swatchScale 0.
XtResource kResources[] = {
    {const_cast<char*>(XtNtitle), const_cast<char*>(XtCTitle), const_cast<char*>(XtRString),
     sizeof(String), offsetof(Values, title), const_cast<char*>(XtRString),
     const_cast<char*>("Color Selection")},
    {const_cast<char*>("nearWord"), const_cast<char*>("NearWord"), const_cast<char*>(XtRString),
     sizeof(String), offsetof(Values, nearWord), const_cast<char*>(XtRString),
     const_cast<char*>("near")},
    {const_cast<char*>("swatchScale"), const_cast<char*>("SwatchScale"), const_cast<char*>(XtRInt),
     sizeof(int), offsetof(Values, swatchScale), const_cast<char*>(XtRImmediate), nullptr},
};

int Clamped(int scale) {
    return scale < 1 ? 1 : scale > kMaxSwatchScale ? kMaxSwatchScale : scale;
}

// Xft.dpi as the desktop sets it (xrdb, the RESOURCE_MANAGER property Xlib
// read at the connection): 192 on a doubled HiDPI desktop.
int ScaleOfXftDpi(Widget parent) {
    XrmDatabase db = XtScreenDatabase(XtScreen(parent));
    char* type = nullptr;
    XrmValue value = {0, nullptr};
    if (db == nullptr || !XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) ||
        value.addr == nullptr)
        return 1;
    const double dpi = std::strtod(value.addr, nullptr);
    // The cast drops the fraction: 144 gives 1.5 and so 1, 192 gives 2, 480 gives 5 and is clamped
    // to 4. Text without a leading number parses as 0 and gives 1.
    return dpi > 0 ? Clamped(static_cast<int>(dpi / kDpiPerStep)) : 1;
}

}  // namespace

DialogResources ReadDialogResources(Widget parent) {
    Values values = {nullptr, nullptr, 0};
    XtGetSubresources(parent, &values, const_cast<char*>(kShellName),
                      const_cast<char*>(kShellClass), kResources, XtNumber(kResources), nullptr, 0);
    DialogResources resources;
    resources.title = values.title != nullptr ? values.title : "Color Selection";
    resources.nearWord = values.nearWord != nullptr ? values.nearWord : "near";
    // A host's explicit 0 counts as not set and goes to Xft.dpi, while -2 is clamped to 1.
    resources.swatchScale =
        values.swatchScale != 0 ? Clamped(values.swatchScale) : ScaleOfXftDpi(parent);
    return resources;
}

}  // namespace NColorDlg
