// Tool tips of the swatches: each names its color as "#RRGGBB  R, G, B".
// Whether tool tips show, and after which delay, is the host's choice: Motif
// reads it from the root-most shell (XmNtoolTipEnable, XmNtoolTipPostDelay).
#include "colordlg/ColorDlgP.h"

#include <cstdio>

#include <Xm/Xm.h>

#include <kivcolorsrvc/XmColorBtn.h>

void ColorDlg_SetToolTips() {
    const NColorDlg::CColorDlgXmState& state = NColorDlg::g_colorDlgXmState;
    if (state.buttons == nullptr) return;
    for (int j = 0; j < state.buttonCount; ++j) {
        Widget button = state.buttons[j].GetWnd();
        if (button == nullptr) continue;
        const NColorTypes::sRGBCOLOR& c = g_colorDlgPalette[j];
        char text[40];
        std::snprintf(text, sizeof text, "#%02X%02X%02X  %d, %d, %d", c.red & 0xFF, c.green & 0xFF,
                      c.blue & 0xFF, c.red, c.green, c.blue);
        XmString tip = XmStringCreateLocalized(text);
        Arg args[1];
        XtSetArg(args[0], XmNtoolTipString, tip);
        XtSetValues(button, args, 1);  // the widget keeps its own copy
        XmStringFree(tip);
    }
}
