// The dialog object over the palette dialog module.
#include <kivcolorsrvc/internal/CColorDlg.h>

#include <kivcolorsrvc/ColorDlg.h>

#include <cstddef>

#include "colordlg/ColorDlgModule.h"
#include "colordlg/ColorDlgPrivate.h"
#include "common/Follow.h"

// The fields follow the two table pointers of the bases, in this order.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
struct CColorDlgLayout {
    static_assert(offsetof(CColorDlg, shown) == 2 * sizeof(void*), "field order");
    static_assert(offsetof(CColorDlg, parentWidget) > offsetof(CColorDlg, shown), "field order");
    static_assert(offsetof(CColorDlg, dlgCb) > offsetof(CColorDlg, parentWidget), "field order");
};
#pragma GCC diagnostic pop

// Out of line on purpose: a static inside an inline function would become a
// unique global symbol and keep the library from being unloaded.
NSimpleColorDlg::IColorDlg* NSimpleColorDlg::IColorDlg::Instance() {
    // Constructed at the first call, destroyed when the library is unloaded,
    // before the module state that was constructed at load.
    static CColorDlg dialog;
    return &dialog;
}

CColorDlg::CColorDlg() : shown(false), parentWidget(nullptr), dlgCb(nullptr) {}

// A parent the host destroys, or whose display it closes, is forgotten: the
// next build is refused as without a parent until the host gives a new one.
struct CColorDlgParentFollow {
    static void OnEnded(void* owner, NKivFollow::Ending /*ending*/, Display* /*display*/) {
        static_cast<CColorDlg*>(owner)->parentWidget = nullptr;
    }
};

CColorDlg::~CColorDlg() {
    ColorDlg_OnDestroy();
    NKivFollow::Unfollow(this);
}

void CColorDlg::Parent(void* parent) {
    NKivFollow::Unfollow(this);
    parentWidget = static_cast<Widget>(parent);
    // Out of memory the parent stays unfollowed, as it was before following.
    if (parentWidget != nullptr)
        NKivFollow::FollowParent(this, parentWidget, CColorDlgParentFollow::OnEnded);
}

namespace {

// Before the first nearest-color or next-color request, has the module build
// the dialog without showing it; the status stays in the module's record.
// When the dialog ended since (the module is unbuilt again), it is built
// anew, and a failure of that build (its parent gone with it) is the
// query's answer. The module's listener is left alone, so a dialog shown
// through the plain functions keeps delivering its clicks.
int BuildOnce(bool& shown, Widget parent) {
    if (shown && !NColorDlg::g_module.Gone()) return 0;
    const bool rebuild = shown;
    const int status = NColorDlg::ColorDlg_BuildDialog(parent);
    shown = true;
    return rebuild ? status : 0;
}

}  // namespace

int CColorDlg::GetColorPixmap(NSimpleColorDlg::uCOLOR& color) {
    if (const int status = BuildOnce(shown, parentWidget)) return status;
    NColorTypes::sRGBCOLOR rgb;
    rgb(color.red, color.green, color.blue);
    unsigned long pixmap = 0;
    const int status = ColorDlg_GetColorPixmap(rgb, pixmap);
    if (status == 0) {
        color.red = rgb.red;
        color.green = rgb.green;
        color.blue = rgb.blue;
        color.pixmap = pixmap;
    }
    return status;
}

void CColorDlg::GetNextColor(NSimpleColorDlg::uCOLOR& color) {
    if (BuildOnce(shown, parentWidget) != 0) return;
    NColorTypes::sRGBCOLOR rgb;
    rgb(color.red, color.green, color.blue);
    unsigned long pixmap = color.pixmap;
    ColorDlg_GetNextColor(rgb, pixmap);
    color.red = rgb.red;
    color.green = rgb.green;
    color.blue = rgb.blue;
    color.pixmap = pixmap;
}

int CColorDlg::Show(NSimpleColorDlg::IColorDlgCb* callback) {
    dlgCb = callback;
    const int status =
        ColorDlg_ShowDialog(parentWidget, static_cast<NColorTypes::IXmColorBtnCb*>(this));
    shown = true;
    return status;
}

void CColorDlg::Hide() {
    ColorDlg_HideDialog();
}

void CColorDlg::OnClickColorBtn(const NColorTypes::sRGBCOLOR& color, unsigned long pixmap) {
    if (dlgCb == nullptr) return;
    NSimpleColorDlg::uCOLOR picked;
    picked.red = color.red;
    picked.green = color.green;
    picked.blue = color.blue;
    picked.pixmap = pixmap;
    dlgCb->OnSelectColor(picked);
}
