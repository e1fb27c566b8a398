// The color swatch button: a Motif push button inside a form, labelled with
// a 20 by 20 pixmap of one color that the object generates as XPM text.
#ifndef KIVCOLORSRVC_INTERNAL_XMCOLORBTN_H
#define KIVCOLORSRVC_INTERNAL_XMCOLORBTN_H

#include <kivcolorsrvc/CplusplusOnly.h>

#include <string>

#include <X11/Intrinsic.h>

#include <kivcolorsrvc/ColorTypes.h>
#include <kivcolorsrvc/Export.h>

namespace NColorDlg {
struct SwatchSource;
}

namespace NXmColorBtn {

// Failure codes of CXmColorBtn.
enum {
    kErrCreatedTwice = -221,    // the object already holds a push button
    kErrXpmAllocation = -222,   // the XPM line array or a line block
    kErrInvalidArgument = -223  // null parent form, or null address for the XPM data
};

// Attachment neighbours of a button inside its parent form, per side: null
// attaches nothing, the parent form attaches to the form's edge, any other
// widget attaches to that widget.
struct sNEIGHBORS {
    Widget left;
    Widget top;
    Widget right;
    Widget bottom;
};

static_assert(offsetof(sNEIGHBORS, left) == 0 * sizeof(Widget), "sNEIGHBORS layout");
static_assert(offsetof(sNEIGHBORS, top) == 1 * sizeof(Widget), "sNEIGHBORS layout");
static_assert(offsetof(sNEIGHBORS, right) == 2 * sizeof(Widget), "sNEIGHBORS layout");
static_assert(offsetof(sNEIGHBORS, bottom) == 3 * sizeof(Widget), "sNEIGHBORS layout");

class KIVCOLORSRVC_API CXmColorBtn {
  public:
    // Number of lines of the generated XPM swatch text and size of each block.
    static constexpr int kXpmLineCount = 22;
    static constexpr int kXpmLineSize = 64;
    static constexpr int kSwatchSize = 20;

    CXmColorBtn();
    // Frees the swatch pixmap, if one was created. The widget is left to its
    // parent's widget tree, detached: its activate callback is removed and
    // its label no longer shows the freed pixmap. A push button destroyed
    // first, or a display closed first (which frees the pixmap then), is
    // noticed and left alone.
    ~CXmColorBtn();

    CXmColorBtn(const CXmColorBtn&) = delete;
    CXmColorBtn& operator=(const CXmColorBtn&) = delete;

    // Sets the receiver of clicks; null silences them.
    void operator()(NColorTypes::IXmColorBtnCb* receiver);

    // Creates the push button "." under `parent`, attached as `neighbors`
    // says and labelled with a swatch of `rgb`. 0, or a negative code.
    int CreateBtn(Widget parent, sNEIGHBORS& neighbors, const NColorTypes::sRGBCOLOR& rgb);

    // Stores through `data` a new array of 22 XPM lines for a 20 by 20
    // swatch of `rgb`. Returns 22, or a negative code with *data null.
    int ColorToXpmData(const NColorTypes::sRGBCOLOR& rgb, char*** data);

    // Releases the first `count` lines of `data`, then the array.
    void FreeXpmData(char** data, int count);

    // Reports a click to the receiver.
    void OnClick();

    // The push button; null before a successful CreateBtn.
    Widget GetWnd();
    // The swatch pixmap; XmUNSPECIFIED_PIXMAP (2) before a successful CreateBtn.
    unsigned long GetPixmap();

    // The last failure of CreateBtn or ColorToXpmData (0 and "" before any).
    int GetErrCode() const { return errCode; }
    const char* GetErrMsg() const { return errMsg.c_str(); }

  private:
    friend struct CXmColorBtnLayout;  // checks the field layout
    friend struct CXmColorBtnFollow;  // forgets a push button or display that ends first
    friend struct CXmColorBtnMaker;   // the library's own creation, with its swatch source

    // Records a failure; out of memory for the text, the text is emptied.
    KIVCOLORSRVC_LOCAL int Fail(int code, const char* text);
    // CreateBtn, its swatch from `source` (the library's; null for a host).
    KIVCOLORSRVC_LOCAL int Create(Widget parent, sNEIGHBORS& neighbors,
                                  const NColorTypes::sRGBCOLOR& rgb,
                                  const NColorDlg::SwatchSource* source);

    int errCode;
    std::string errMsg;
    unsigned long pixmap;
    Widget button;
    Display* display;
    NColorTypes::sRGBCOLOR color;
    NColorTypes::IXmColorBtnCb* callback;
};

}  // namespace NXmColorBtn

// What a swatch push button's activate callback does; `clientData` is the
// CXmColorBtn that created it. CreateBtn registers it behind a library entry
// that keeps the library loaded until the call has returned (a host may
// unload the library from inside its colour callback).
KIVCOLORSRVC_API void XmColorBtn_OnClickBtn(Widget widget, XtPointer clientData,
                                            XtPointer callData);

#endif  // KIVCOLORSRVC_INTERNAL_XMCOLORBTN_H
