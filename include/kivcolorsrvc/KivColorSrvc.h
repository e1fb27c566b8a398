// The color picker service as the host sees it: the plug-in entry points and
// the interface registered under "tovColorPickerServiceKivExtension".
#ifndef KIVCOLORSRVC_KIVCOLORSRVC_H
#define KIVCOLORSRVC_KIVCOLORSRVC_H

#include <kivcolorsrvc/CplusplusOnly.h>

#include <kivcolorsrvc/ColorTypes.h>
#include <kivcolorsrvc/Export.h>

namespace NKivExtColorSrvc {

// Name under which InitKivPlugin registers the service with the host.
constexpr const char kColorPickerServiceName[] = "tovColorPickerServiceKivExtension";

// Failure codes recorded by the service.
enum {
    kErrNoDialog = -1121,      // "Cannot create the color dialog."
    kErrNoMenuService = -1122  // "Cannot obtain KivMenuService."
};

// Which record holds the text of a failure code: the service's own codes
// are in its record (GetErrMsg); every other code a LaunchColorPicker
// returns is the dialog module's (ColorDlg_GetLastErrorMsg).
constexpr bool InServiceRecord(int code) {
    return code == kErrNoDialog || code == kErrNoMenuService;
}

// The service interface handed to the host's RegisterService.
class KIVCOLORSRVC_API IKivColorSrvc {
  public:
    // Slot 1: the code of the service's last failure, 0 before any.
    virtual int GetErrCode() = 0;
    // Slot 2: the text of that failure ("" before any); owned by the service.
    virtual const char* GetErrMsg() = 0;
    // Slot 3: shows the color dialog; every later swatch click reaches
    // `callback` (null drops them). 0, or -1121 before a successful
    // InitKivPlugin (recorded here: GetErrCode, GetErrMsg), or a negative
    // code of the dialog module, such as -123 when the host gave no parent
    // widget. The dialog module's codes are recorded in its own record, not
    // here: read its text with ColorDlg_GetLastErrorMsg, found with dlsym
    // under NKivSymbols::kGetLastErrorMsg (PluginSymbols.h).
    virtual int LaunchColorPicker(IColorPickerCb* callback) = 0;

  protected:
    IKivColorSrvc() = default;
    IKivColorSrvc(const IKivColorSrvc&) = default;
    IKivColorSrvc& operator=(const IKivColorSrvc&) = default;
    ~IKivColorSrvc() = default;
};

}  // namespace NKivExtColorSrvc

// Initialises the plug-in: `host` is the host's IKivPluginHost* converted
// to void* (see KivPluginHost.h). `text` and `data` are the host's own: the
// plug-in keeps a copy of `text` and the pointer `data` and reads neither
// (a host may pass its name and null). Returns 0, or -1122 "Cannot obtain
// KivMenuService." when the host has no menu service (or `host` is null),
// or -1121 "Cannot create the color dialog." when the plug-in cannot copy
// `text`. On failure nothing is registered: the code is the result, and
// its text is the one given here.
KIVCOLORSRVC_C_API int InitKivPlugin(const char* text, void* data, void* host);
// Accepted and ignored.
KIVCOLORSRVC_C_API void ExecuteKivPlugin(int command, void* data);
// Accepted and ignored: the dialog, the callback and the registration stay.
KIVCOLORSRVC_C_API void CloseKivPlugin();

#endif  // KIVCOLORSRVC_KIVCOLORSRVC_H
