// Ready-made Xt callbacks that link an event on one widget to an action on
// another. The client data is the address of a Widget variable; the widget
// it holds when the callback fires is the target (null does nothing).
#ifndef KIVCOLORSRVC_COLORDLGLINKS_H
#define KIVCOLORSRVC_COLORDLGLINKS_H

#include <kivcolorsrvc/CplusplusOnly.h>

#include <X11/Intrinsic.h>

#include <kivcolorsrvc/Export.h>

KIVCOLORSRVC_API void ColorDlg_XDmanage_link(Widget widget, XtPointer clientData,
                                             XtPointer callData);
KIVCOLORSRVC_API void ColorDlg_XDunmanage_link(Widget widget, XtPointer clientData,
                                               XtPointer callData);
// The target must be a pop-up shell; pops it up without a grab.
KIVCOLORSRVC_API void ColorDlg_XDpopup_link(Widget widget, XtPointer clientData,
                                            XtPointer callData);
KIVCOLORSRVC_API void ColorDlg_XDpopdown_link(Widget widget, XtPointer clientData,
                                              XtPointer callData);
// Map and unmap the target's window; nothing while it is not realized.
KIVCOLORSRVC_API void ColorDlg_XDmap_link(Widget widget, XtPointer clientData, XtPointer callData);
KIVCOLORSRVC_API void ColorDlg_XDunmap_link(Widget widget, XtPointer clientData,
                                            XtPointer callData);
KIVCOLORSRVC_API void ColorDlg_XDenable_link(Widget widget, XtPointer clientData,
                                             XtPointer callData);
KIVCOLORSRVC_API void ColorDlg_XDdisable_link(Widget widget, XtPointer clientData,
                                              XtPointer callData);

#endif  // KIVCOLORSRVC_COLORDLGLINKS_H
