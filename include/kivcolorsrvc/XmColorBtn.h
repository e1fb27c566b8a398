// The color button class moved to <kivcolorsrvc/internal/XmColorBtn.h>, the tier of exported
// internals; this path stays for the code that includes it.
#ifndef KIVCOLORSRVC_XMCOLORBTN_FORWARD_H
#define KIVCOLORSRVC_XMCOLORBTN_FORWARD_H

#include <kivcolorsrvc/internal/XmColorBtn.h>

#endif  // KIVCOLORSRVC_XMCOLORBTN_FORWARD_H
