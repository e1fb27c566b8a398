// The color picker service: initialisation against the host, launching the
// dialog, and relaying picked colors to the client.
#include "service/KivColorSrvcPrivate.h"

#include <cstddef>

#include <kivcolorsrvc/KivPluginHost.h>

#include "common/ErrorTexts.h"
#include "common/HostObjects.h"
#include "common/NoThrowText.h"
#include "common/StaticInitOrder.h"

namespace NKivExtColorSrvc {

static_assert(kErrNoDialog == NKivErrors::kNoDialog.code, "one code");
static_assert(kErrNoMenuService == NKivErrors::kNoMenuService.code, "one code");
// The hosts' rule of which record holds a text is the service's own.
static_assert(InServiceRecord(NKivErrors::kNoDialog.code) &&
                  InServiceRecord(NKivErrors::kNoMenuService.code) &&
                  !InServiceRecord(NKivErrors::kInvalidParent.code) &&
                  !InServiceRecord(NKivErrors::kButtonAllocation.code),
              "the service records its own codes and only those");

// Fields follow the error record and the two interface table pointers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
struct CKivColorSrvcLayout {
    static_assert(offsetof(CKivColorSrvc, initData) >= sizeof(NError::IError) + 2 * sizeof(void*),
                  "field order");
    static_assert(offsetof(CKivColorSrvc, initText) > offsetof(CKivColorSrvc, initData),
                  "field order");
    static_assert(offsetof(CKivColorSrvc, dialog) > offsetof(CKivColorSrvc, initText),
                  "field order");
    static_assert(offsetof(CKivColorSrvc, pickerCb) > offsetof(CKivColorSrvc, dialog),
                  "field order");
    static_assert(offsetof(CKivColorSrvc, menu) > offsetof(CKivColorSrvc, pickerCb), "field order");
};
#pragma GCC diagnostic pop

CKivColorSrvc g_colorSrvc KIV_INIT_ORDER(KIV_INIT_PRIORITY_COLOR_SERVICE);

CKivColorSrvc::CKivColorSrvc()
    : initData(nullptr),
      initText(),
      dialog(nullptr),
      pickerCb(nullptr),
      menu(nullptr),
      parentEnded(false),
      parent(nullptr) {}

CKivColorSrvc::~CKivColorSrvc() {
    NKivFollow::Unfollow(this);
}

KIV_CALLS_HOST_OBJECTS void CKivColorSrvc::GiveParent(void* given, bool askedAgain) {
    NKivFollow::Unfollow(this);
    // Asked again after its parent ended, a menu that hands out the very
    // widget the library saw destroyed (a host whose last window closed)
    // gets none, untouched; the next launch asks it again. At init the
    // menu's answer is the host's word that the widget lives.
    Widget widget = static_cast<Widget>(given);
    if (askedAgain && widget != nullptr && NKivFollow::IsGone(widget)) widget = nullptr;
    parentEnded = widget == nullptr && given != nullptr;
    parent = widget;
    dialog->Parent(widget);
    if (widget != nullptr) NKivFollow::FollowParent(this, widget, OnParentEnded);
}

// Destroyed in the dispatch under way (Xt finishes it at the end of the
// dispatch): as good as ended for a launch made now.
bool CKivColorSrvc::ParentEnding() const {
    return parentEnded || NKivFollow::BeingDestroyed(parent);
}

void CKivColorSrvc::OnParentEnded(void* owner, NKivFollow::Ending /*ending*/,
                                  Display* /*display*/) {
    auto* service = static_cast<CKivColorSrvc*>(owner);
    service->parentEnded = true;
    service->parent = nullptr;
}

KIV_CALLS_HOST_OBJECTS int CKivColorSrvc::OnInitKivPlugin(const char* text, void* data,
                                                          void* host) {
    // Without memory for the copy the initialisation cannot complete.
    if (!NKivText::Assign(initText, text != nullptr ? text : ""))
        return OnError(NKivErrors::kNoDialog.code, NKivErrors::kNoDialog.text);
    initData = data;

    // A null host has no menu service to give.
    auto* pluginHost = static_cast<IKivPluginHost*>(host);
    void* menuService = (pluginHost != nullptr) ? pluginHost->GetService(kMenuServiceId) : nullptr;
    // A host object handed back as its own menu service (`return this;`)
    // has no menu service's slot 4: calling it would run the host's slot 4.
    if (menuService == nullptr || menuService == host)
        return OnError(NKivErrors::kNoMenuService.code, NKivErrors::kNoMenuService.text);

    dialog = NSimpleColorDlg::IColorDlg::Instance();
    if (dialog == nullptr) return OnError(NKivErrors::kNoDialog.code, NKivErrors::kNoDialog.text);

    menu = menuService;
    GiveParent(static_cast<IKivMenuService*>(menu)->GetParentWidget(), false);
    pluginHost->RegisterService(kColorPickerServiceName,
                                static_cast<void*>(static_cast<IKivColorSrvc*>(this)));
    return 0;
}

void CKivColorSrvc::OnExecuteKivPlugin(int /*command*/, void* /*data*/) {}

void CKivColorSrvc::OnCloseKivPlugin() {}

int CKivColorSrvc::GetErrCode() {
    return errCode;
}

const char* CKivColorSrvc::GetErrMsg() {
    return LookupErrMsg();
}

KIV_CALLS_HOST_OBJECTS int CKivColorSrvc::LaunchColorPicker(IColorPickerCb* callback) {
    // Without a dialog the launch fails, and says so in its result too.
    if (dialog == nullptr) return OnError(NKivErrors::kNoDialog.code, NKivErrors::kNoDialog.text);
    pickerCb = callback;
    // The parent the menu gave is gone: the menu names the one to use now.
    // A menu that had none to give (a host that opens the picker before its
    // window exists) is asked again at each launch until it names one; its
    // null answers leave the dialog's parent as it is.
    auto* menuService = static_cast<IKivMenuService*>(menu);
    if (menuService != nullptr && ParentEnding()) {
        GiveParent(menuService->GetParentWidget(), true);
    } else if (menuService != nullptr && parent == nullptr) {
        if (void* given = menuService->GetParentWidget()) GiveParent(given, true);
    }
    return dialog->Show(static_cast<NSimpleColorDlg::IColorDlgCb*>(this));
}

KIV_CALLS_HOST_OBJECTS void CKivColorSrvc::OnSelectColor(const NSimpleColorDlg::uCOLOR& color) {
    if (pickerCb == nullptr) return;
    NColorTypes::sRGBCOLOR rgb;
    rgb(color.red, color.green, color.blue);
    pickerCb->OnColorPicked(rgb);
}

}  // namespace NKivExtColorSrvc
