// The C face of the picker: one plug-in host per picker, built from the C
// records of <kivcolorsrvc/kivcolorsrvc_c.h> (the plug-in's interfaces as
// tables of function pointers), so that the archive needs nothing from
// libstdc++: no exceptions, no RTTI, no vtables of its own, malloc for the
// one allocation. A C program links it with the C compiler.
#include <kivcolorsrvc/kivpicker.h>

#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/ErrorTexts.h"

namespace {

constexpr char kPluginSoname[] = "libkivcolorsrvc.so.1";
constexpr char kNotShownYet[] = "The color dialog has not been shown yet.";

// The failure texts of InitKivPlugin, which registers nothing (so there is no
// service to ask) when it fails: the service's own.
const char* InitFailureText(int code) {
    for (const NKivErrors::Failure& f : NKivErrors::kServiceFailures)
        if (f.code == code) return f.text;
    return "The plug-in did not initialise.";
}

static_assert(KIV_ERR_NO_DIALOG == NKivErrors::kNoDialog.code, "one code");
static_assert(KIV_ERR_NO_MENU_SERVICE == NKivErrors::kNoMenuService.code, "one code");
static_assert(KIV_ERR_IN_SERVICE_RECORD(KIV_ERR_NO_DIALOG) &&
                  !KIV_ERR_IN_SERVICE_RECORD(KIV_COLORDLG_ERR_INVALID_PARENT),
              "the C rule is the C++ one");
static_assert(KIV_COLORDLG_ERR_INVALID_PARENT == NKivErrors::kInvalidParent.code, "one code");

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
    void* address = dlsym(library, name);
    std::memcpy(&function, &address, sizeof function);
    return address != nullptr;
}

void CopyText(char* to, const char* text) {
    if (to != nullptr) std::snprintf(to, KIV_PICKER_ERROR_SIZE, "%s", text != nullptr ? text : "");
}

}  // namespace

// The three host objects the plug-in is handed come first in their own
// records, so that the plug-in's pointer to one is a pointer to that record
// and the record's owner is found from it (offsetof).
struct KivPicker {
    KivPluginHost pluginHost;
    KivMenuService menuService;
    KivColorPickerCb pickerCallback;
    const KivPickerHost* host;
    void* library;
    KivColorSrvc* service;
    KivHideDialogFn hideDialog;
    KivGetColorPixmapFn getColorPixmap;
    KivGetNextColorFn getNextColor;
    KivGetLastErrorMsgFn lastErrorMsg;
    KivCloseKivPluginFn closePlugin;
    int errorCode;
    char errorText[KIV_PICKER_ERROR_SIZE];
};

namespace {

template <typename Member>
KivPicker* Owner(Member* member, std::size_t offset) {
    return reinterpret_cast<KivPicker*>(reinterpret_cast<char*>(member) - offset);
}

void HostUnused(KivPluginHost*) {}

// The menu service only; never the host object itself.
void* HostService(KivPluginHost* self, unsigned int id) {
    KivPicker* picker = Owner(self, offsetof(KivPicker, pluginHost));
    return id == KIV_MENU_SERVICE_ID ? &picker->menuService : nullptr;
}

int HostRegister(KivPluginHost* self, const char* name, void* service) {
    KivPicker* picker = Owner(self, offsetof(KivPicker, pluginHost));
    if (name != nullptr && std::strcmp(name, KIV_COLOR_PICKER_SERVICE_NAME) == 0)
        picker->service = static_cast<KivColorSrvc*>(service);
    return 0;
}

constexpr KivPluginHostFunctions kPluginHostFunctions = {HostUnused, HostService, HostUnused,
                                                         HostUnused, HostUnused,  HostUnused,
                                                         HostUnused, HostUnused,  HostRegister};

void MenuUnused(KivMenuService*) {}

void* MenuParent(KivMenuService* self) {
    KivPicker* picker = Owner(self, offsetof(KivPicker, menuService));
    const KivPickerHost* host = picker->host;
    return host->parentWidget != nullptr ? host->parentWidget(host->clientData) : nullptr;
}

constexpr KivMenuServiceFunctions kMenuServiceFunctions = {MenuUnused, MenuUnused, MenuUnused,
                                                           MenuParent};

void ColorPicked(KivColorPickerCb* self, const KivRgbColor* color) {
    KivPicker* picker = Owner(self, offsetof(KivPicker, pickerCallback));
    const KivPickerHost* host = picker->host;
    if (host->colorPicked != nullptr) host->colorPicked(host->clientData, color);
}

constexpr KivColorPickerCbFunctions kPickerCallbackFunctions = {ColorPicked};

KivPicker* g_open = nullptr;  // the process's one picker

int Record(KivPicker* picker, int code, const char* text) {
    picker->errorCode = code;
    CopyText(picker->errorText, text);
    return code;
}

bool LoadFailure(KivPicker* picker, char* error, const char* text) {
    CopyText(error, text);
    if (picker->library != nullptr) dlclose(picker->library);
    std::free(picker);
    return false;
}

// Loads and initialises; on failure the picker is freed and `error` says why.
bool Load(KivPicker* picker, const char* plugin, char* error) {
    picker->library = dlopen(plugin != nullptr ? plugin : kPluginSoname, RTLD_NOW | RTLD_LOCAL);
    if (picker->library == nullptr) return LoadFailure(picker, error, dlerror());
    KivInitKivPluginFn init = nullptr;
    if (!Resolve(picker->library, KIV_SYMBOL_INIT_KIV_PLUGIN, init) ||
        !Resolve(picker->library, KIV_SYMBOL_CLOSE_KIV_PLUGIN, picker->closePlugin) ||
        !Resolve(picker->library, KIV_SYMBOL_COLORDLG_HIDE_DIALOG, picker->hideDialog) ||
        !Resolve(picker->library, KIV_SYMBOL_COLORDLG_GET_COLOR_PIXMAP, picker->getColorPixmap) ||
        !Resolve(picker->library, KIV_SYMBOL_COLORDLG_GET_NEXT_COLOR, picker->getNextColor) ||
        !Resolve(picker->library, KIV_SYMBOL_COLORDLG_GET_LAST_ERROR_MSG, picker->lastErrorMsg))
        return LoadFailure(picker, error, dlerror());
    const char* name = picker->host->name != nullptr ? picker->host->name : "";
    const int status = init(name, nullptr, &picker->pluginHost);
    if (status != 0 || picker->service == nullptr)
        return LoadFailure(picker, error, InitFailureText(status));
    return true;
}

}  // namespace

extern "C" {

KivPicker* KivPickerOpen(const char* plugin, const KivPickerHost* host, char* error) {
    if (host == nullptr) {
        CopyText(error, "No KivPickerHost was given.");
        return nullptr;
    }
    // The plug-in is one per process, its service and dialog too: a second
    // picker would take them over from the first.
    if (g_open != nullptr) {
        CopyText(error, "A picker is open already in this process.");
        return nullptr;
    }
    auto* picker = static_cast<KivPicker*>(std::calloc(1, sizeof(KivPicker)));
    if (picker == nullptr) {
        CopyText(error, "Out of memory.");
        return nullptr;
    }
    picker->pluginHost.functions = &kPluginHostFunctions;
    picker->menuService.functions = &kMenuServiceFunctions;
    picker->pickerCallback.functions = &kPickerCallbackFunctions;
    picker->host = host;
    if (!Load(picker, plugin, error)) return nullptr;
    CopyText(error, "");
    g_open = picker;
    return picker;
}

int KivPickerShow(KivPicker* picker) {
    KivColorSrvc* service = picker->service;
    const int status = KivLaunchColorPicker(service, &picker->pickerCallback);
    if (status == 0) return Record(picker, 0, "");
    // The service's own failure has its text in the service; any other is
    // the dialog module's.
    return Record(
        picker, status,
        KIV_ERR_IN_SERVICE_RECORD(status) ? KivColorSrvcErrMsg(service) : picker->lastErrorMsg());
}

void KivPickerHide(KivPicker* picker) {
    picker->hideDialog();
}

int KivPickerNearestColor(KivPicker* picker, KivRgbColor* color, Pixmap* swatch) {
    KivRgbColor nearest = *color;
    unsigned long pixmap = None;
    if (picker->getColorPixmap(&nearest, &pixmap) != 0 || pixmap == None)
        return Record(picker, KIV_COLORDLG_ERR_NO_BUTTONS, kNotShownYet);
    *color = nearest;
    if (swatch != nullptr) *swatch = pixmap;
    return Record(picker, 0, "");
}

int KivPickerNextColor(KivPicker* picker, KivRgbColor* color, Pixmap* swatch) {
    KivRgbColor next = *color;
    unsigned long pixmap = None;
    picker->getNextColor(&next, &pixmap);
    // It writes nothing while the dialog has no swatches, and no swatch has
    // the pixmap id None.
    if (pixmap == None) return Record(picker, KIV_COLORDLG_ERR_NO_BUTTONS, kNotShownYet);
    *color = next;
    if (swatch != nullptr) *swatch = pixmap;
    return Record(picker, 0, "");
}

int KivPickerErrorCode(const KivPicker* picker) {
    return picker->errorCode;
}

const char* KivPickerErrorText(const KivPicker* picker) {
    return picker->errorText;
}

void KivPickerClose(KivPicker* picker) {
    if (picker == nullptr) return;
    if (g_open == picker) g_open = nullptr;
    picker->closePlugin();
    dlclose(picker->library);
    std::free(picker);
}

}  // extern "C"
