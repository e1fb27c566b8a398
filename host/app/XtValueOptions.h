// Xt's standard command-line options that take a value, as the table the
// demo hands to XtOpenDisplay. Each row sets the resource Xt's own row of
// the same name sets, so Xt parses the command line as it would without
// it; the table is there so that one list both parses these options and
// words the mistake of one given without its value.
#ifndef KIV_HOST_APP_XTVALUEOPTIONS_H
#define KIV_HOST_APP_XTVALUEOPTIONS_H

#include <string>

#include <X11/Intrinsic.h>

namespace kivhost {

extern XrmOptionDescRec kXtValueOptions[];
extern const Cardinal kXtValueOptionCount;

// Whether `option` is one of the table's (Xt leaves one in argv when its
// value is missing).
bool XtOptionTakesValue(const std::string& option);

}  // namespace kivhost

#endif  // KIV_HOST_APP_XTVALUEOPTIONS_H
