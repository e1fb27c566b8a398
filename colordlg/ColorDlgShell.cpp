// The dialog's widget tree: dialog shell, main form, palette form.
#include <kivcolorsrvc/ColorDlg.h>

#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Xm.h>

#include "colordlg/ColorDlgP.h"

Widget wColorDlg_Shell = nullptr;
Widget wColorDlg_MainForm = nullptr;
Widget wColorDlg_PaletteForm = nullptr;

void create_wColorDlg_Shell(Widget parent) {
    if (!ColorDlg_AcceptParent(parent)) return;

    Arg args[2];
    Cardinal n;

    //----- shell
    n = 0;
    XtSetArg(args[n], XtNallowShellResize, True);
    ++n;
    XtSetArg(args[n], XtNtitle, "Color Selection");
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

    ColorDlg_WatchDialog();
}
