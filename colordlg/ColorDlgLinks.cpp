// Widget link callbacks: each reads its target from the Widget variable
// named by the client data at the moment it fires.
#include <kivcolorsrvc/ColorDlgLinks.h>

namespace {

Widget TargetOf(XtPointer clientData) {
    return clientData == nullptr ? nullptr : *static_cast<Widget*>(clientData);
}

// The target's window, or None when it has none: not realized yet, or a
// gadget, whose record has no window field at all.
Window WindowOf(Widget target) {
    return (target != nullptr && XtIsWidget(target)) ? XtWindow(target) : None;
}

}  // namespace

void ColorDlg_XDmanage_link(Widget /*widget*/, XtPointer clientData, XtPointer /*callData*/) {
    if (Widget target = TargetOf(clientData)) XtManageChild(target);
}

void ColorDlg_XDunmanage_link(Widget /*widget*/, XtPointer clientData, XtPointer /*callData*/) {
    if (Widget target = TargetOf(clientData)) XtUnmanageChild(target);
}

void ColorDlg_XDpopup_link(Widget /*widget*/, XtPointer clientData, XtPointer /*callData*/) {
    if (Widget target = TargetOf(clientData)) XtPopup(target, XtGrabNone);
}

void ColorDlg_XDpopdown_link(Widget /*widget*/, XtPointer clientData, XtPointer /*callData*/) {
    if (Widget target = TargetOf(clientData)) XtPopdown(target);
}

void ColorDlg_XDmap_link(Widget /*widget*/, XtPointer clientData, XtPointer /*callData*/) {
    Widget target = TargetOf(clientData);
    if (Window window = WindowOf(target)) XMapWindow(XtDisplay(target), window);
}

void ColorDlg_XDunmap_link(Widget /*widget*/, XtPointer clientData, XtPointer /*callData*/) {
    Widget target = TargetOf(clientData);
    if (Window window = WindowOf(target)) XUnmapWindow(XtDisplay(target), window);
}

void ColorDlg_XDenable_link(Widget /*widget*/, XtPointer clientData, XtPointer /*callData*/) {
    if (Widget target = TargetOf(clientData)) XtSetSensitive(target, True);
}

void ColorDlg_XDdisable_link(Widget /*widget*/, XtPointer clientData, XtPointer /*callData*/) {
    if (Widget target = TargetOf(clientData)) XtSetSensitive(target, False);
}
