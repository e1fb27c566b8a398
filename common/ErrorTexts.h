// Every failure of the library, its code beside its text, declared once:
// the service, the dialog module and the swatch button record them, and
// the C face (hostkit/) words the same failures with the same texts. The
// texts are the system's own, typos included.
#ifndef KIVCOLORSRVC_ERRORTEXTS_H
#define KIVCOLORSRVC_ERRORTEXTS_H

namespace NKivErrors {

struct Failure {
    int code;
    const char* text;
};

//----- the service (its error record, GetErrCode / GetErrMsg)
constexpr Failure kNoDialog = {-1121, "Cannot create the color dialog."};
constexpr Failure kNoMenuService = {-1122, "Cannot obtain KivMenuService."};

//----- the dialog module (ColorDlg_GetLastError / ColorDlg_GetLastErrorMsg)
constexpr Failure kButtonAllocation = {-121,
                                       "Memory Allocation failure while creating Color Buttons."};
constexpr Failure kInvalidParent = {-123, "The specified parent Widget is invalid."};

//----- the swatch button (its own fields); -223 has two causes, told apart by text
constexpr Failure kCreatedTwice = {-221, "Cannot create a button more than once."};
constexpr Failure kXpmAllocation = {-222, "Memory allocation failure while generating Xpm Data."};
constexpr Failure kNoParentForm = {-223, "Cannot create a button without a parent form."};
constexpr Failure kNoXpmAddress = {-223, "Invalid address to return Xpm Data."};

// The service's failures, for a caller that has only the code (the C face,
// whose InitKivPlugin failure leaves no service to ask).
constexpr Failure kServiceFailures[] = {kNoDialog, kNoMenuService};

}  // namespace NKivErrors

#endif  // KIVCOLORSRVC_ERRORTEXTS_H
