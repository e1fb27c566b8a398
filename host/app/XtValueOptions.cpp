// The rows follow the Intrinsics' standard option table: the option, the
// resource it sets (bound loosely with '*' where Xt binds it so) and how its
// value is taken. XtValueOptionsTest holds each row to what Xt itself makes
// of the option.
#include "host/app/XtValueOptions.h"

namespace kivhost {

// Xt takes a table of non-const strings.
#define KIV_XT_OPTION(option, resource, kind) \
    { const_cast<char*>(option), const_cast<char*>(resource), kind, nullptr }

XrmOptionDescRec kXtValueOptions[] = {
    KIV_XT_OPTION("-background", "*background", XrmoptionSepArg),
    KIV_XT_OPTION("-bg", "*background", XrmoptionSepArg),
    KIV_XT_OPTION("-bordercolor", "*borderColor", XrmoptionSepArg),
    KIV_XT_OPTION("-bd", "*borderColor", XrmoptionSepArg),
    KIV_XT_OPTION("-borderwidth", ".borderWidth", XrmoptionSepArg),
    KIV_XT_OPTION("-bw", ".borderWidth", XrmoptionSepArg),
    KIV_XT_OPTION("-display", ".display", XrmoptionSepArg),
    KIV_XT_OPTION("-foreground", "*foreground", XrmoptionSepArg),
    KIV_XT_OPTION("-fg", "*foreground", XrmoptionSepArg),
    KIV_XT_OPTION("-font", "*font", XrmoptionSepArg),
    KIV_XT_OPTION("-fn", "*font", XrmoptionSepArg),
    KIV_XT_OPTION("-geometry", ".geometry", XrmoptionSepArg),
    KIV_XT_OPTION("-name", ".name", XrmoptionSepArg),
    KIV_XT_OPTION("-selectionTimeout", ".selectionTimeout", XrmoptionSepArg),
    KIV_XT_OPTION("-title", ".title", XrmoptionSepArg),
    KIV_XT_OPTION("-xnllanguage", ".xnlLanguage", XrmoptionSepArg),
    {const_cast<char*>("-xrm"), nullptr, XrmoptionResArg, nullptr},
    KIV_XT_OPTION("-xtsessionID", ".sessionID", XrmoptionSepArg),
};

#undef KIV_XT_OPTION

const Cardinal kXtValueOptionCount = XtNumber(kXtValueOptions);

bool XtOptionTakesValue(const std::string& option) {
    for (const XrmOptionDescRec& row : kXtValueOptions)
        if (option == row.option) return true;
    return false;
}

}  // namespace kivhost
