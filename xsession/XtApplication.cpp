// Opening an Xt application as the benchmarks' small hosts do (XtApplication.h).
#include "xsession/XtApplication.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>

namespace kivxsession {

// Opens Xt connections in two ways: one call that yields a sized, unrealized shell, or the
// separate steps that yield just a display. Both hand the new application context back through
// `app`.
Widget OpenApplicationShell(XtAppContext& app, const char* appClass, Dimension width,
                            Dimension height) {
    int argc = 1;
    char name[] = "kivbench";
    char* argv[] = {name, nullptr};
    Arg args[2];
    Cardinal n = 0;
    // The index is advanced outside XtSetArg because the macro evaluates its first argument more
    // than once.
    XtSetArg(args[n], XtNwidth, width), ++n;
    XtSetArg(args[n], XtNheight, height), ++n;
    return XtOpenApplication(&app, appClass, nullptr, 0, &argc, argv, nullptr,
                             applicationShellWidgetClass, args, n);
}

Display* OpenXtDisplay(XtAppContext& app, const char* name, const char* appName,
                       const char* appClass) {
    XtToolkitInitialize();
    app = XtCreateApplicationContext();
    // A count of 0 goes with the null argument vector: there are no options to parse.
    int argc = 0;
    return XtOpenDisplay(app, name, appName, appClass, nullptr, 0, &argc, nullptr);
}

}  // namespace kivxsession
