// The dialog object's class moved to <kivcolorsrvc/internal/CColorDlg.h>, the tier of exported
// internals; this path stays for the code that includes it.
#ifndef KIVCOLORSRVC_CCOLORDLG_FORWARD_H
#define KIVCOLORSRVC_CCOLORDLG_FORWARD_H

#include <kivcolorsrvc/internal/CColorDlg.h>

#endif  // KIVCOLORSRVC_CCOLORDLG_FORWARD_H
