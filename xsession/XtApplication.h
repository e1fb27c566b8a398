// Opening an Xt application the way the benchmarks' small hosts do: the
// display named by $DISPLAY, a sized application shell, nothing realized.
#ifndef KIV_XSESSION_XTAPPLICATION_H
#define KIV_XSESSION_XTAPPLICATION_H

#include <X11/Intrinsic.h>

namespace kivxsession {

// The top-level application shell of a new application of class
// `appClass`, `width` by `height`, not yet realized. Without a display to
// open, Xt says so and ends the program, as X programs do.
Widget OpenApplicationShell(XtAppContext& app, const char* appClass, Dimension width,
                            Dimension height);

// The display `name` opened by Xt for a new application context (the
// toolkit initialised first), as `appName` of class `appClass`: a test's
// own connection whose events go through Xt. Null where it cannot be opened.
Display* OpenXtDisplay(XtAppContext& app, const char* name, const char* appName,
                       const char* appClass);

}  // namespace kivxsession

#endif  // KIV_XSESSION_XTAPPLICATION_H
