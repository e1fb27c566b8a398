// The color picker service object behind the plug-in entry points.
#ifndef KIVCOLORSRVC_KIVCOLORSRVCPRIVATE_H
#define KIVCOLORSRVC_KIVCOLORSRVCPRIVATE_H

#include <string>

#include <kivcolorsrvc/ColorTypes.h>
#include <kivcolorsrvc/KivColorSrvc.h>

#include "common/Follow.h"
#include "service/Error.h"

namespace NKivExtColorSrvc {

// Bases in this order: the error record (primary table: OnError, the
// destructor, then this class's own GetErrCode, GetErrMsg,
// LaunchColorPicker, OnSelectColor), the host-facing IKivColorSrvc, and
// the dialog's IColorDlgCb.
class CKivColorSrvc : public NError::IError,
                      public IKivColorSrvc,
                      public NSimpleColorDlg::IColorDlgCb {
  public:
    CKivColorSrvc();
    ~CKivColorSrvc() override;

    CKivColorSrvc(const CKivColorSrvc&) = delete;
    CKivColorSrvc& operator=(const CKivColorSrvc&) = delete;

    int OnInitKivPlugin(const char* text, void* data, void* host);
    void OnExecuteKivPlugin(int command, void* data);
    void OnCloseKivPlugin();

    int GetErrCode() override;
    const char* GetErrMsg() override;
    int LaunchColorPicker(IColorPickerCb* callback) override;
    void OnSelectColor(const NSimpleColorDlg::uCOLOR& color) override;

  private:
    friend struct CKivColorSrvcLayout;

    // Gives the dialog object `given` (the menu service's answer, at init or
    // `askedAgain` at a launch after the parent ended) and follows it.
    void GiveParent(void* given, bool askedAgain);
    static void OnParentEnded(void* owner, NKivFollow::Ending ending, Display* display);
    // The parent it gave has ended, or is being destroyed.
    bool ParentEnding() const;

    void* initData;                      // stored for the host, never read
    std::string initText;                // copy of the last InitKivPlugin text
    NSimpleColorDlg::IColorDlg* dialog;  // from IColorDlg::Instance(), not owned
    IColorPickerCb* pickerCb;            // client of the last launch, not owned
    void* menu;                          // the host's menu service (IKivMenuService), not owned
    bool parentEnded;                    // the parent it gave was destroyed, or its display closed
    Widget parent;                       // the parent it gave, while it lives
};

// The one service object.
extern CKivColorSrvc g_colorSrvc;

}  // namespace NKivExtColorSrvc

#endif  // KIVCOLORSRVC_KIVCOLORSRVCPRIVATE_H
