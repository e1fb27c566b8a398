// The color swatch button: creation of the push button, the XPM swatch text
// and the pixmap made from it, and click reporting.
#include <kivcolorsrvc/internal/XmColorBtn.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include <X11/xpm.h>
#include <X11/IntrinsicP.h>  // Object, for the being-destroyed test
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include "colordlg/ColorBatch.h"
#include "colordlg/ColorDlgPrivate.h"
#include "colordlg/MotifPixmapCache.h"
#include "colordlg/PaletteMath.h"
#include "colordlg/RefusedPixmaps.h"
#include "colordlg/SwatchEntries.h"
#include "colordlg/SwatchPixmaps.h"
#include "colordlg/TrueColorPixels.h"
#include "colordlg/XmColorBtnMaker.h"
#include "common/Digits.h"
#include "common/ErrorTexts.h"
#include "common/Follow.h"
#include "common/LibraryHold.h"
#include "common/NoThrowText.h"

namespace NXmColorBtn {

struct CXmColorBtnLayout {
    static_assert(sizeof(CXmColorBtn::errCode) == 4, "errCode is 32-bit");
    static_assert(offsetof(CXmColorBtn, errCode) == 0, "field order");
    static_assert(offsetof(CXmColorBtn, errMsg) > offsetof(CXmColorBtn, errCode), "field order");
    static_assert(offsetof(CXmColorBtn, pixmap) > offsetof(CXmColorBtn, errMsg), "field order");
    static_assert(offsetof(CXmColorBtn, button) > offsetof(CXmColorBtn, pixmap), "field order");
    static_assert(offsetof(CXmColorBtn, display) > offsetof(CXmColorBtn, button), "field order");
    static_assert(offsetof(CXmColorBtn, color) > offsetof(CXmColorBtn, display), "field order");
    static_assert(offsetof(CXmColorBtn, callback) > offsetof(CXmColorBtn, color), "field order");
    static_assert(sizeof(CXmColorBtn::pixmap) == sizeof(Pixmap), "pixmap holds an X pixmap id");
};

namespace {

// Attachment arguments for one side of the button (one or two Args).
void AddAttachment(Arg* args, Cardinal& n, Widget parent, Widget neighbor, String attachment,
                   String widgetResource) {
    if (neighbor == nullptr) {
        XtSetArg(args[n], attachment, XmATTACH_NONE);
        ++n;
    } else if (neighbor == parent) {
        XtSetArg(args[n], attachment, XmATTACH_FORM);
        ++n;
    } else {
        XtSetArg(args[n], attachment, XmATTACH_WIDGET);
        ++n;
        XtSetArg(args[n], widgetResource, neighbor);
        ++n;
    }
}

// The four upper-case hex digits of the component's X channel. Written
// digit by digit: the dialog's first show makes 96 of these.
void ComponentToHex(short component, char out[5]) {
    *NKivText::AppendHex(out, NColorDlg::XChannel(component), 4) = '\0';
}

using NColorDlg::SwatchTarget;

// libXpm's colour allocator on such a visual: the "#RRRRGGGGBBBB" of the
// swatch text is parsed in the client (XParseColor reads '#' specs itself)
// and the pixel composed from the masks. 1: allocated; -1: not a colour.
int ComposeTrueColorPixel(Display* display, Colormap colormap, char* colorName, XColor* color,
                          void* closure) {
    if (colorName != nullptr && !XParseColor(display, colormap, colorName, color)) return -1;
    const Visual* v = static_cast<const Visual*>(closure);
    color->pixel = NColorDlg::ComposePixel(v, color->red, color->green, color->blue);
    return 1;
}

// TrueColor cells are never allocated, so there is nothing to give back.
int FreeNothing(Display* /*display*/, Colormap /*colormap*/, Pixel* /*pixels*/, int /*count*/,
                void* /*closure*/) {
    return 0;
}

// Makes the swatch pixmap for `target`. On a TrueColor visual of 8-bit
// channels the pixel is composed here (no round trip); otherwise libXpm
// allocates it: on the display's default screen with its default visual,
// depth and colormap with no attributes, elsewhere told the visual,
// colormap and depth, with the root of the button's screen standing for the
// screen. A colormap whose cells are allocated one by one reports the cell
// it gave, so that it can be given back with the pixmap. Where the colormap
// cannot give the color exactly (a full 8-bit colormap), the closest cell it
// has is taken, so that every swatch keeps its pixmap and size.
int CreateSwatchPixmap(const SwatchTarget& target, const NColorDlg::PreparedColors* prepared,
                       bool composes, char** xpm, Pixmap* swatch, bool& hasCell,
                       unsigned long& cell) {
    const Window root = RootWindowOfScreen(target.screen);
    if (target.ComputesPixels() || composes) {
        XpmAttributes attributes{};
        attributes.valuemask =
            XpmVisual | XpmColormap | XpmDepth | XpmAllocColor | XpmFreeColors | XpmColorClosure;
        attributes.visual = target.visual;
        attributes.colormap = target.colormap;
        attributes.depth = static_cast<unsigned>(target.depth);
        attributes.alloc_color = ComposeTrueColorPixel;
        attributes.free_colors = FreeNothing;
        attributes.color_closure = target.visual;
        *swatch = None;
        const int status =
            XpmCreatePixmapFromData(target.display, root, xpm, swatch, nullptr, &attributes);
        XpmFreeAttributes(&attributes);
        if (status >= XpmSuccess) return status;
    }
    const bool plain = target.IsScreenDefault() && !target.HasWritableColormap();
    int status = XpmColorFailed;
    for (int attempt = 0; attempt < 2 && status == XpmColorFailed; ++attempt) {
        *swatch = None;
        if (plain && attempt == 0 && prepared == nullptr) {
            status = XpmCreatePixmapFromData(target.display, root, xpm, swatch, nullptr, nullptr);
            continue;
        }
        XpmAttributes attributes{};
        attributes.valuemask = XpmVisual | XpmColormap | XpmDepth;
        attributes.visual = target.visual;
        attributes.colormap = target.colormap;
        attributes.depth = static_cast<unsigned>(target.depth);
        if (target.HasWritableColormap()) attributes.valuemask |= XpmReturnAllocPixels;
        // The cells the dialog asked for together, at the first attempt.
        if (attempt == 0 && prepared != nullptr) {
            attributes.valuemask |= XpmAllocColor | XpmColorClosure;
            attributes.alloc_color = NColorDlg::PreparedPixel;
            attributes.color_closure = const_cast<NColorDlg::PreparedColors*>(prepared);
        }
        if (attempt == 1) {
            attributes.valuemask |= XpmCloseness;
            attributes.closeness = 65535;
        }
        status = XpmCreatePixmapFromData(target.display, root, xpm, swatch, nullptr, &attributes);
        if (status >= XpmSuccess && (attributes.valuemask & XpmReturnAllocPixels) &&
            attributes.nalloc_pixels > 0) {
            hasCell = true;
            cell = attributes.alloc_pixels[0];
        }
        XpmFreeAttributes(&attributes);
    }
    return status;
}

// The swatch pixmap for `rgb` on `target`. The dialog's buttons reuse the
// pixmaps the module keeps for their screen and give it the new ones. A
// pixmap that libXpm did not create is never recorded
// (XmUNSPECIFIED_PIXMAP), so that the destructor frees only ids that a
// creation produced.
Pixmap SwatchFor(const SwatchTarget& target, const NColorTypes::sRGBCOLOR& rgb, char** xpm,
                 const NColorDlg::SwatchSource* source) {
    const bool keeping = source != nullptr;
    Pixmap swatch = keeping ? NColorDlg::KeptSwatch(target, rgb) : Pixmap(None);
    if (swatch != None) return swatch;
    bool hasCell = false;
    unsigned long cell = 0;
    const bool composes = keeping && source->composed != nullptr && target.ComposesAndConfirms();
    const unsigned long first = NextRequest(target.display);
    const int status = CreateSwatchPixmap(target, keeping ? source->prepared : nullptr, composes,
                                          xpm, &swatch, hasCell, cell);
    // The dialog's swatches are made without a wait: a pixmap the server
    // refuses is learnt of, and its errors kept from the host, afterwards.
    if (keeping && swatch != None)
        NColorDlg::NoteSwatchRequests(target.display, first, NextRequest(target.display) - 1,
                                      swatch);
    if (status < XpmSuccess || swatch == None) return XmUNSPECIFIED_PIXMAP;
    // The entry goes with the pixmap.
    NColorDlg::NoteInMotifCache(swatch, target.screen, target.depth, CXmColorBtn::kSwatchSize);
    if (keeping) NColorDlg::KeepSwatch(target, rgb, swatch, hasCell, cell);
    if (composes && *source->composedCount < NColorDlg::CColorDlgXmState::kPaletteSize) {
        const unsigned short red = NColorDlg::XChannel(rgb.red);
        const unsigned short green = NColorDlg::XChannel(rgb.green);
        const unsigned short blue = NColorDlg::XChannel(rgb.blue);
        source->composed[(*source->composedCount)++] = {
            swatch, red, green, blue, NColorDlg::ComposePixel(target.visual, red, green, blue)};
    }
    return swatch;
}

// "20 20 1 1": width, height, one color, one character per pixel.
static_assert(CXmColorBtn::kSwatchSize == 20, "the XPM header below spells the swatch size");
constexpr char kXpmHeader[] = "20 20 1 1";

}  // namespace

CXmColorBtn::CXmColorBtn()
    : errCode(0),
      errMsg(),
      pixmap(XmUNSPECIFIED_PIXMAP),
      button(nullptr),
      display(nullptr),
      color{0, 0, 0},
      callback(nullptr) {}

// What a button does when its push button or its display ends before it.
struct CXmColorBtnFollow {
    // Motif's label notes the size and depth of a pixmap it is given in its
    // pixmap cache, under the pixmap's id and screen, and keeps that entry
    // until it is told the pixmap is gone; XmDestroyPixmap removes such an
    // entry without freeing the pixmap, which remains this button's to free.
    // The button may be gone by now, so every screen is told (a screen
    // without the entry ignores it).
    static void FreeOwnPixmap(CXmColorBtn& b) {
        for (int i = 0; i < ScreenCount(b.display); ++i)
            XmDestroyPixmap(ScreenOfDisplay(b.display, i), b.pixmap);
        XFreePixmap(b.display, b.pixmap);
        b.pixmap = XmUNSPECIFIED_PIXMAP;
    }

    static bool OwnsPixmap(const CXmColorBtn& b) {
        return b.pixmap != XmUNSPECIFIED_PIXMAP && b.display != nullptr &&
               !NColorDlg::IsKeptSwatch(b.display, b.pixmap);
    }

    static void OnEnded(void* owner, NKivFollow::Ending ending, Display* /*display*/) {
        CXmColorBtn& b = *static_cast<CXmColorBtn*>(owner);
        b.button = nullptr;
        if (ending != NKivFollow::Ending::kDisplayClosing) return;
        // Nothing of the display may be used after this; its pixmap goes
        // now, while the display still works.
        NKivFollow::Unfollow(&b);
        if (OwnsPixmap(b)) FreeOwnPixmap(b);
        b.display = nullptr;
    }
};

CXmColorBtn::~CXmColorBtn() {
    NKivFollow::Unfollow(this);
    const bool owned = CXmColorBtnFollow::OwnsPixmap(*this);
    if (button != nullptr) {
        XtRemoveCallback(button, XmNactivateCallback, KivHeldActivate, this);
        // The push button lives on; it must not draw a pixmap that goes now.
        if (owned && !button->core.being_destroyed)
            XtVaSetValues(button, XmNlabelPixmap, XmUNSPECIFIED_PIXMAP, nullptr);
    }
    if (owned) CXmColorBtnFollow::FreeOwnPixmap(*this);
}

int CXmColorBtn::Fail(int code, const char* text) {
    errCode = code;
    if (!NKivText::Assign(errMsg, text)) errMsg.clear();
    return code;
}

void CXmColorBtn::operator()(NColorTypes::IXmColorBtnCb* receiver) {
    callback = receiver;
}

int CXmColorBtn::CreateBtn(Widget parent, sNEIGHBORS& neighbors,
                           const NColorTypes::sRGBCOLOR& rgb) {
    return CXmColorBtnMaker::Create(*this, parent, neighbors, rgb, nullptr);
}

int CXmColorBtnMaker::Create(CXmColorBtn& b, Widget parent, sNEIGHBORS& neighbors,
                             const NColorTypes::sRGBCOLOR& rgb,
                             const NColorDlg::SwatchSource* source) {
    return b.Create(parent, neighbors, rgb, source);
}

void CXmColorBtnMaker::DropRefusedPixmap(CXmColorBtn& b) {
    if (b.display == nullptr || b.pixmap == XmUNSPECIFIED_PIXMAP ||
        !NColorDlg::IsRefused(b.display, b.pixmap))
        return;
    if (b.button != nullptr && !b.button->core.being_destroyed)
        XtVaSetValues(b.button, XmNlabelPixmap, XmUNSPECIFIED_PIXMAP, nullptr);
    b.pixmap = XmUNSPECIFIED_PIXMAP;
}

int CXmColorBtn::Create(Widget parent, sNEIGHBORS& neighbors, const NColorTypes::sRGBCOLOR& rgb,
                        const NColorDlg::SwatchSource* source) {
    if (button != nullptr)
        return Fail(NKivErrors::kCreatedTwice.code, NKivErrors::kCreatedTwice.text);
    if (parent == nullptr)
        return Fail(NKivErrors::kNoParentForm.code, NKivErrors::kNoParentForm.text);

    display = XtDisplay(parent);

    Arg args[9];
    Cardinal n = 0;
    AddAttachment(args, n, parent, neighbors.left, XmNleftAttachment, XmNleftWidget);
    AddAttachment(args, n, parent, neighbors.top, XmNtopAttachment, XmNtopWidget);
    AddAttachment(args, n, parent, neighbors.right, XmNrightAttachment, XmNrightWidget);
    AddAttachment(args, n, parent, neighbors.bottom, XmNbottomAttachment, XmNbottomWidget);
    XtSetArg(args[n], XmNlabelType, XmPIXMAP);
    ++n;
    Widget pushButton = XmCreatePushButton(parent, const_cast<char*>("."), args, n);

    char** xpm = nullptr;
    const int lineCount = ColorToXpmData(rgb, &xpm);
    if (lineCount <= 0) return errCode;

    const Pixmap swatch = SwatchFor(NColorDlg::SwatchTargetOf(pushButton), rgb, xpm, source);

    Arg label[1];
    XtSetArg(label[0], XmNlabelPixmap, swatch);
    XtSetValues(pushButton, label, 1);

    button = pushButton;
    pixmap = swatch;
    // XmColorBtn_OnClickBtn, run with the library held: the click ends in
    // the host's code, which may unload the library.
    XtAddCallback(pushButton, XmNactivateCallback, KivHeldActivate, this);
    // Followed so that the destructor touches nothing the host ended first;
    // a pixmap of the button's own goes with its display, the keeper's with
    // the keeper.
    NKivFollow::FollowWidget(this, pushButton, CXmColorBtnFollow::OnEnded);
    if (CXmColorBtnFollow::OwnsPixmap(*this))
        NKivFollow::FollowDisplay(this, display, CXmColorBtnFollow::OnEnded);
    XtManageChild(pushButton);

    FreeXpmData(xpm, lineCount);
    color = rgb;
    return 0;
}

int CXmColorBtn::ColorToXpmData(const NColorTypes::sRGBCOLOR& rgb, char*** data) {
    if (data == nullptr)
        return Fail(NKivErrors::kNoXpmAddress.code, NKivErrors::kNoXpmAddress.text);
    *data = nullptr;

    char** lines = new (std::nothrow) char*[kXpmLineCount];
    if (lines == nullptr)
        return Fail(NKivErrors::kXpmAllocation.code, NKivErrors::kXpmAllocation.text);
    for (int k = 0; k < kXpmLineCount; ++k) {
        lines[k] = new (std::nothrow) char[kXpmLineSize];
        if (lines[k] == nullptr) {
            FreeXpmData(lines, k);
            return Fail(NKivErrors::kXpmAllocation.code, NKivErrors::kXpmAllocation.text);
        }
    }

    for (int row = 2; row < kXpmLineCount; ++row) {
        std::memset(lines[row], '.', kSwatchSize);
        lines[row][kSwatchSize] = '\0';
    }
    static_assert(sizeof kXpmHeader <= kXpmLineSize, "header fits a line");
    std::memcpy(lines[0], kXpmHeader, sizeof kXpmHeader);

    char red[5], green[5], blue[5];
    ComponentToHex(rgb.red, red);
    ComponentToHex(rgb.green, green);
    ComponentToHex(rgb.blue, blue);
    // ". c #RRRRGGGGBBBB"
    char* colorLine = lines[1];
    std::memcpy(colorLine, ". c #", 5);
    std::memcpy(colorLine + 5, red, 4);
    std::memcpy(colorLine + 9, green, 4);
    std::memcpy(colorLine + 13, blue, 4);
    colorLine[17] = '\0';

    *data = lines;
    return kXpmLineCount;
}

void CXmColorBtn::FreeXpmData(char** data, int count) {
    if (data == nullptr) return;
    for (int k = 0; k < count; ++k) {
        delete[] data[k];
        data[k] = nullptr;
    }
    delete[] data;
}

void CXmColorBtn::OnClick() {
    if (callback != nullptr) callback->OnClickColorBtn(color, pixmap);
}

Widget CXmColorBtn::GetWnd() {
    return button;
}

unsigned long CXmColorBtn::GetPixmap() {
    return pixmap;
}

}  // namespace NXmColorBtn

void XmColorBtn_OnClickBtn(Widget /*widget*/, XtPointer clientData, XtPointer /*callData*/) {
    if (clientData == nullptr) return;
    static_cast<NXmColorBtn::CXmColorBtn*>(clientData)->OnClick();
}

extern "C" void* KivActivateBody(Widget widget, XtPointer clientData, XtPointer callData) {
    void* hold = NKivHold::HoldLibrary();
    // A click hands out its swatch's pixmap: none the server refused.
    ColorDlg_SettleRefusedSwatches();
    XmColorBtn_OnClickBtn(widget, clientData, callData);
    return hold;
}
