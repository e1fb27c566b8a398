// The names to look up with dlsym in the loaded plug-in. A host loads the
// plug-in at run time and never links it, so everything it calls outside
// the registered service is reached this way: the entry points, the
// version builders and the widget variables have bare names; the C++
// functions keep their argument types in their symbols (Itanium C++ ABI),
// spelled out here once so that hosts need not. Every name here is in the
// plug-in's export list (abi/exported-symbols.txt), and tests resolve each.
//
// E.g. the text of the dialog's failure behind a negative result of
// LaunchColorPicker:
//   auto lastErrorMsg = reinterpret_cast<const char* (*)()>(
//       dlsym(plugin, NKivSymbols::kGetLastErrorMsg));
#ifndef KIVCOLORSRVC_PLUGINSYMBOLS_H
#define KIVCOLORSRVC_PLUGINSYMBOLS_H

#include <kivcolorsrvc/CplusplusOnly.h>

namespace NKivSymbols {

//----- plug-in entry points (KivColorSrvc.h)
constexpr char kInitKivPlugin[] = "InitKivPlugin";
constexpr char kExecuteKivPlugin[] = "ExecuteKivPlugin";
constexpr char kCloseKivPlugin[] = "CloseKivPlugin";

//----- version builders (ProjectVersion.h)
constexpr char kGetProjectVersion[] = "_GetProjectVersion";
constexpr char kGetProjectVersionEx[] = "_GetProjectVersionEx";
constexpr char kColorDlgGetProjectVersion[] = "ColorDlg_GetProjectVersion";

//----- dialog module (ColorDlg.h): Widget variables
constexpr char kShell[] = "wColorDlg_Shell";
constexpr char kMainForm[] = "wColorDlg_MainForm";
constexpr char kPaletteForm[] = "wColorDlg_PaletteForm";

//----- dialog module (ColorDlg.h): functions
// int ColorDlg_ShowDialog(Widget, NColorTypes::IXmColorBtnCb*)
constexpr char kShowDialog[] =
    "_Z19ColorDlg_ShowDialogP10_WidgetRecPN11NColorTypes13IXmColorBtnCbE";
// void ColorDlg_HideDialog()
constexpr char kHideDialog[] = "_Z19ColorDlg_HideDialogv";
// int ColorDlg_GetColorPixmap(NColorTypes::sRGBCOLOR&, unsigned long&)
constexpr char kGetColorPixmap[] = "_Z23ColorDlg_GetColorPixmapRN11NColorTypes9sRGBCOLORERm";
// void ColorDlg_GetNextColor(NColorTypes::sRGBCOLOR&, unsigned long&)
constexpr char kGetNextColor[] = "_Z21ColorDlg_GetNextColorRN11NColorTypes9sRGBCOLORERm";
// int ColorDlg_GetLastError()
constexpr char kGetLastError[] = "_Z21ColorDlg_GetLastErrorv";
// const char* ColorDlg_GetLastErrorMsg()
constexpr char kGetLastErrorMsg[] = "_Z24ColorDlg_GetLastErrorMsgv";

//----- link callbacks (ColorDlgLinks.h): void (Widget, XtPointer, XtPointer),
// the Xt callback signature, so that dlsym's result converts to an
// XtCallbackProc: XtAddCallback(button, XmNactivateCallback,
// reinterpret_cast<XtCallbackProc>(dlsym(plugin, kManageLink)), &target)
constexpr char kManageLink[] = "_Z22ColorDlg_XDmanage_linkP10_WidgetRecPvS1_";
constexpr char kUnmanageLink[] = "_Z24ColorDlg_XDunmanage_linkP10_WidgetRecPvS1_";
constexpr char kPopupLink[] = "_Z21ColorDlg_XDpopup_linkP10_WidgetRecPvS1_";
constexpr char kPopdownLink[] = "_Z23ColorDlg_XDpopdown_linkP10_WidgetRecPvS1_";
constexpr char kMapLink[] = "_Z19ColorDlg_XDmap_linkP10_WidgetRecPvS1_";
constexpr char kUnmapLink[] = "_Z21ColorDlg_XDunmap_linkP10_WidgetRecPvS1_";
constexpr char kEnableLink[] = "_Z22ColorDlg_XDenable_linkP10_WidgetRecPvS1_";
constexpr char kDisableLink[] = "_Z23ColorDlg_XDdisable_linkP10_WidgetRecPvS1_";

//----- dialog object (ColorTypes.h, CColorDlg.h)
// NSimpleColorDlg::IColorDlg* NSimpleColorDlg::IColorDlg::Instance()
constexpr char kColorDlgInstance[] = "_ZN15NSimpleColorDlg9IColorDlg8InstanceEv";

//----- destructors of the static objects, in the order of their destruction
// at unload; a host never calls them, tests of the static order look them up
constexpr char kColorDlgDestructor[] = "_ZN9CColorDlgD1Ev";
constexpr char kColorDlgXmStateDestructor[] = "_ZN9NColorDlg16CColorDlgXmStateD1Ev";

}  // namespace NKivSymbols

#endif  // KIVCOLORSRVC_PLUGINSYMBOLS_H
