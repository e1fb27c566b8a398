// Building the dialog, top-down: the dialog shell, the main form, the
// palette form, the 4 by 8 grid of swatch buttons, their tool tips.
#include "colordlg/ColorDlgPrivate.h"

#include <cstddef>
#include <new>

#include <X11/keysym.h>
#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/internal/XmColorBtn.h>

#include "colordlg/ColorBatch.h"
#include "colordlg/ColorNames.h"
#include "colordlg/DialogResources.h"
#include "colordlg/FocusTip.h"
#include "colordlg/PaletteMath.h"
#include "colordlg/RefusedPixmaps.h"
#include "colordlg/ScaledLabels.h"
#include "colordlg/SwatchEntries.h"
#include "colordlg/SwatchPixmaps.h"
#include "colordlg/XmColorBtnMaker.h"
#include "common/Digits.h"
#include "common/ErrorTexts.h"
#include "common/LibraryHold.h"

using NColorDlg::g_colorDlgXmState;
using NColorDlg::kPaletteColumns;
using NXmColorBtn::CXmColorBtn;

Widget wColorDlg_Shell = nullptr;
Widget wColorDlg_MainForm = nullptr;
Widget wColorDlg_PaletteForm = nullptr;

// Motif 2.3 exports this but declares it in no header. It sets a tool tip
// without the whole set-values chain of a managed button; weak, so that a
// Motif without it leaves the library loadable (XtSetValues stands in).
extern "C" void XmSetToolTipString(Widget widget, XmString text) __attribute__((weak));

static_assert(kColorDlgErrAllocation == NKivErrors::kButtonAllocation.code, "one code");

namespace {

// Appends `text` within `end` (which stays for the terminating 0).
char* AppendBounded(char* out, const char* end, const char* text) {
    while (*text != '\0' && out < end) *out++ = *text++;
    return out;
}

// "#RRGGBB name", or "#RRGGBB near name" where the X colour database has no
// name for exactly this colour; written by hand: the first show makes 32.
// Whether it is plain ASCII (the database's names are).
bool SwatchToolTipText(int index, const char* nearWord, char* text, std::size_t size) {
    const NColorTypes::sRGBCOLOR& c = g_colorDlgPalette[index];
    const NColorDlg::ColorName& name = NColorDlg::PaletteColorName(index);
    const char* end = text + size - 1;
    char* out = text;
    *out++ = '#';
    out = NKivText::AppendHex(out, static_cast<unsigned>(c.red & 0xFF), 2);
    out = NKivText::AppendHex(out, static_cast<unsigned>(c.green & 0xFF), 2);
    out = NKivText::AppendHex(out, static_cast<unsigned>(c.blue & 0xFF), 2);
    *out++ = ' ';
    bool ascii = true;
    if (!name.exact) {
        for (const char* w = nearWord; *w != '\0'; ++w) ascii = ascii && (*w & 0x80) == 0;
        out = AppendBounded(out, end, nearWord);
        out = AppendBounded(out, end, " ");
    }
    out = AppendBounded(out, end, name.name);
    *out = '\0';
    return ascii;
}

}  // namespace

void create_wColorDlg_Shell(Widget parent) {
    if (!ColorDlg_AcceptParent(parent)) return;

    Arg args[2];
    Cardinal n;

    //----- shell
    n = 0;
    XtSetArg(args[n], XtNallowShellResize, True);
    ++n;
    // The title from the host's resources where they name one.
    XtSetArg(args[n], XtNtitle, NColorDlg::ReadDialogResources(parent).title);
    ++n;
    wColorDlg_Shell = XmCreateDialogShell(parent, const_cast<char*>("wColorDlg_Shell"), args, n);

    //----- main form: left unmanaged; managing it pops the shell up
    n = 0;
    XtSetArg(args[n], XmNautoUnmanage, False);
    ++n;
    wColorDlg_MainForm =
        XmCreateForm(wColorDlg_Shell, const_cast<char*>("wColorDlg_MainForm"), args, n);

    //----- palette form, in the main form's top-left corner
    wColorDlg_PaletteForm =
        XmCreateForm(wColorDlg_MainForm, const_cast<char*>("wColorDlg_PaletteForm"), nullptr, 0);
    n = 0;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM);
    ++n;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM);
    ++n;
    XtSetValues(wColorDlg_PaletteForm, args, n);

    if (wColorDlg_MainForm != nullptr)
        XtAddCallback(wColorDlg_MainForm, XmNunmapCallback, ColorDlg_OnUnmapMainForm, nullptr);

    Widget children[1] = {wColorDlg_PaletteForm};
    XtManageChildren(children, 1);

    // The dialog's own keyboard focus follows Motif's traversal whatever
    // the host's resources say, so that the arrows move among the swatches
    // in hosts that let the focus follow the pointer. Set apart from the
    // shell's creation, whose arguments stay as they are.
    XtVaSetValues(wColorDlg_Shell, XmNkeyboardFocusPolicy, XmEXPLICIT, nullptr);

    ColorDlg_WatchDialog();
}

// The swatches drawn again once a confirmation mended their pixmaps; the
// dialog built since, or none, is what is on screen.
static void RepaintSwatches() {
    const NColorDlg::CColorDlgXmState& state = g_colorDlgXmState;
    if (state.buttons == nullptr) return;
    NColorDlg::RedrawScaledLabels();
    for (int j = 0; j < state.buttonCount; ++j) {
        Widget w = state.buttons[j].GetWnd();
        if (w != nullptr && XtIsRealized(w))
            XClearArea(XtDisplay(w), XtWindow(w), 0, 0, 0, 0, True);
    }
}

//----- swatches: button j shows palette entry j at row j / 8, column j % 8
int ColorDlg_Initialize() {
    NColorDlg::CColorDlgXmState& state = g_colorDlgXmState;
    state.buttons = new (std::nothrow) CXmColorBtn[state.buttonCount];
    if (state.buttons == nullptr)
        return ColorDlg_RecordError(NKivErrors::kButtonAllocation.code,
                                    NKivErrors::kButtonAllocation.text);

    // The swatch pixmaps are the module's, kept for the hosts that hold them.
    // Where the server gives the pixels, all 32 are asked for together (one
    // round trip), in the order the swatches are made, unless the swatches
    // of this setup are kept from an earlier build.
    const NColorDlg::SwatchTarget target = NColorDlg::SwatchTargetOf(wColorDlg_PaletteForm);
    NColorDlg::BatchedColor colors[NColorDlg::CColorDlgXmState::kPaletteSize];
    NColorDlg::PreparedColors prepared;
    NColorDlg::SwatchSource source;
    NColorDlg::ComposedSwatch composed[NColorDlg::CColorDlgXmState::kPaletteSize];
    int composedCount = 0;
    const bool kept = NColorDlg::KeptSwatch(target, g_colorDlgPalette[0]) != None;
    const bool composes = !kept && target.ComposesAndConfirms();
    const bool batched = !kept && !target.ComputesPixels() && !composes;
    if (composes) {
        source.composed = composed;
        source.composedCount = &composedCount;
    }
    if (batched) {
        for (int j = 0; j < state.buttonCount; ++j) {
            colors[j].red = NColorDlg::XChannel(g_colorDlgPalette[j].red);
            colors[j].green = NColorDlg::XChannel(g_colorDlgPalette[j].green);
            colors[j].blue = NColorDlg::XChannel(g_colorDlgPalette[j].blue);
        }
        NColorDlg::AllocateTogether(target.display, target.colormap, colors, state.buttonCount);
        prepared = {colors, state.buttonCount, target.colormap};
        source.prepared = &prepared;
    }
    for (int j = 0; j < state.buttonCount; ++j) {
        CXmColorBtn& button = state.buttons[j];
        button(&state);
        // Each button rests on the one above it and follows the one before
        // it in its row; the first row and column rest on the form itself.
        NXmColorBtn::sNEIGHBORS neighbors;
        neighbors.top = (j / kPaletteColumns != 0) ? state.buttons[j - kPaletteColumns].GetWnd()
                                                   : wColorDlg_PaletteForm;
        neighbors.left =
            (j % kPaletteColumns != 0) ? state.buttons[j - 1].GetWnd() : wColorDlg_PaletteForm;
        neighbors.right = nullptr;
        neighbors.bottom = nullptr;
        // A single button's failure is not reported; it stays without a widget.
        NXmColorBtn::CXmColorBtnMaker::Create(button, wColorDlg_PaletteForm, neighbors,
                                              g_colorDlgPalette[j], &source);
    }
    if (batched) NColorDlg::ReleasePreparedColors(target.display, prepared);
    if (composes)
        NColorDlg::ConfirmComposedPixels(target.display, target.colormap, composed, composedCount,
                                         RepaintSwatches);
    // Set apart from the creation, whose argument lists stay as they are:
    // the labels at the host's scale, the tips, the keys.
    const NColorDlg::DialogResources resources =
        NColorDlg::ReadDialogResources(XtParent(wColorDlg_Shell));
    NColorDlg::ScaleSwatchLabels(state.buttons, state.buttonCount, target, resources.swatchScale);
    ColorDlg_SetToolTips(resources.nearWord);
    ColorDlg_SetKeys();
    return 0;
}

void ColorDlg_SettleRefusedSwatches() {
    if (!NColorDlg::AnyRefused()) return;
    NColorDlg::CColorDlgXmState& state = g_colorDlgXmState;
    if (state.buttons != nullptr)
        for (int j = 0; j < state.buttonCount; ++j)
            NXmColorBtn::CXmColorBtnMaker::DropRefusedPixmap(state.buttons[j]);
    NColorDlg::DropRefusedSwatches();
}

//----- tool tips: each swatch names its color as "#RRGGBB name"
// Whether tool tips show, and after which delay, is the host's choice: Motif
// reads it from the root-most shell (XmNtoolTipEnable, XmNtoolTipPostDelay).
void ColorDlg_SetToolTips(const char* nearWord) {
    const NColorDlg::CColorDlgXmState& state = g_colorDlgXmState;
    if (state.buttons == nullptr) return;
    for (int j = 0; j < state.buttonCount; ++j) {
        Widget button = state.buttons[j].GetWnd();
        if (button == nullptr) continue;
        char text[96];
        // ASCII text as a plain segment under the default tag shows the
        // same as a localized one, without the locale conversion; a host's
        // own word for "near" may need that.
        XmString tip = SwatchToolTipText(j, nearWord, text, sizeof text)
                           ? XmStringCreate(text, const_cast<char*>(XmFONTLIST_DEFAULT_TAG))
                           : XmStringCreateLocalized(text);
        // Either way the widget keeps its own copy.
        if (XmSetToolTipString != nullptr) {
            XmSetToolTipString(button, tip);
        } else {
            Arg args[1];
            XtSetArg(args[0], const_cast<String>(XmNtoolTipString), tip);
            XtSetValues(button, args, 1);
        }
        XmStringFree(tip);
    }
}

//----- keys: Return and KP_Enter pick the focused swatch as Space does
// (Motif's own ArmAndActivate), Escape hides the dialog as a window
// manager's close does. An event handler on the library's own buttons, so
// that the host's translations and actions stay as they are; it goes with
// the other callbacks when the dialog ends.
void ColorDlg_SetKeys() {
    const NColorDlg::CColorDlgXmState& state = g_colorDlgXmState;
    if (state.buttons == nullptr) return;
    Widget buttons[NColorDlg::CColorDlgXmState::kPaletteSize] = {};
    for (int j = 0; j < state.buttonCount; ++j)
        if (Widget button = state.buttons[j].GetWnd()) {
            XtAddEventHandler(button, KeyPressMask, False, KivHeldSwatchKey, nullptr);
            buttons[j] = button;
        }
    // The focused swatch's tip, for a keyboard user.
    NColorDlg::FollowFocusWithTips(wColorDlg_Shell, buttons, state.buttonCount);
}

void ColorDlg_OnSwatchKey(Widget button, XtPointer /*clientData*/, XEvent* event,
                          Boolean* /*goOn*/) {
    if (event->type != KeyPress) return;
    const KeySym key = XLookupKeysym(&event->xkey, 0);
    if (key == XK_Return || key == XK_KP_Enter)
        XtCallActionProc(button, const_cast<char*>("ArmAndActivate"), event, nullptr, 0);
    else if (key == XK_Escape)
        ColorDlg_HideDialog();
}

// Return ends in the host's colour callback, which may unload the library.
extern "C" void* KivSwatchKeyBody(Widget button, XtPointer clientData, XEvent* event,
                                  Boolean* goOn) {
    void* hold = NKivHold::HoldLibrary();
    ColorDlg_OnSwatchKey(button, clientData, event, goOn);
    return hold;
}
