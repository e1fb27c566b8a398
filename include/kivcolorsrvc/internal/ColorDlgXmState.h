// The palette dialog module's exported internals: its state object, its
// widget-tree builder and its callbacks. A host calls the functions of
// <kivcolorsrvc/ColorDlg.h>; these are exported for the ABI's sake.
#ifndef KIVCOLORSRVC_INTERNAL_COLORDLGXMSTATE_H
#define KIVCOLORSRVC_INTERNAL_COLORDLGXMSTATE_H

#include <kivcolorsrvc/CplusplusOnly.h>

#include <cstdint>
#include <string>

#include <X11/Intrinsic.h>

#include <kivcolorsrvc/ColorDlg.h>
#include <kivcolorsrvc/ColorTypes.h>
#include <kivcolorsrvc/Export.h>

namespace NXmColorBtn {
class CXmColorBtn;
}

// Has the host save the dialog geometry, if it was restored at a showing.
KIVCOLORSRVC_API void ColorDlg_OnDestroy();
// Unmap callback of the main form; does nothing.
KIVCOLORSRVC_API void ColorDlg_OnUnmapMainForm(Widget widget, XtPointer clientData,
                                               XtPointer callData);
// Builds the widget tree under `parent` and stores the widget variables.
KIVCOLORSRVC_API void create_wColorDlg_Shell(Widget parent);

namespace NColorDlg {

// The module's state: one object per process, the click receiver of every
// color button, forwarding clicks to the listener of the latest showing.
class KIVCOLORSRVC_API CColorDlgXmState : public NColorTypes::IXmColorBtnCb {
  public:
    static constexpr std::uint16_t kPaletteSize = 32;

    CColorDlgXmState();
    // The module's own object ends the dialog when the library is unloaded
    // (its shell destroyed, the swatch pixmaps freed); another object
    // destroys only the buttons it holds, last to first.
    ~CColorDlgXmState();

    CColorDlgXmState(const CColorDlgXmState&) = delete;
    CColorDlgXmState& operator=(const CColorDlgXmState&) = delete;

    void OnClickColorBtn(const NColorTypes::sRGBCOLOR& color, unsigned long pixmap) override;

    // Fields are the module's own; its functions read and write them directly.
    bool initialized;                      // the first showing created the buttons
    std::uint16_t buttonCount;             // always kPaletteSize
    std::int32_t lastError;                // code of the last recorded failure
    NXmColorBtn::CXmColorBtn* buttons;     // buttonCount buttons, owned
    NColorTypes::IXmColorBtnCb* listener;  // receiver of forwarded clicks
    std::string lastErrorMsg;              // text of the last recorded failure
};

}  // namespace NColorDlg

#endif  // KIVCOLORSRVC_INTERNAL_COLORDLGXMSTATE_H
