// The C face of the picker: one plug-in host per picker, built from the C
// records of <kivcolorsrvc/kivcolorsrvc_c.h> (the plug-in's interfaces as
// tables of function pointers), so that the archive needs nothing from
// libstdc++: no exceptions, no RTTI, no vtables of its own, malloc for the
// one allocation. A C program links it with the C compiler.
#include <kivcolorsrvc/kivpicker.h>

#include <X11/StringDefs.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/ErrorTexts.h"
#include "hostkit/PickerScope.h"

namespace {

constexpr char kPluginSoname[] = "libkivcolorsrvc.so.1";
constexpr char kNotShownYet[] = "The color dialog has not been shown yet.";
constexpr char kOutOfRange[] = "A color component is outside 0 to 255.";
constexpr char kShellName[] = "wColorDlg_Shell";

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

// One callback list: Xt's records, grown with realloc.
struct CallbackList {
    XtCallbackRec* entries;
    int count;
    int capacity;
};

// The three host objects the plug-in is handed come first in their own
// records, so that the plug-in's pointer to one is a pointer to that record
// and the record's owner is found from it (offsetof).
struct KivPicker {
    KivPluginHost pluginHost;
    KivMenuService menuService;
    KivColorPickerCb pickerCallback;
    const KivPickerHost* host;
    void* library;
    void* scope;
    KivPickerScopeReleaseFn releaseScope;
    KivColorSrvc* service;
    KivHideDialogFn hideDialog;
    KivGetColorPixmapFn getColorPixmap;
    KivGetNextColorFn getNextColor;
    KivGetLastErrorMsgFn lastErrorMsg;
    KivCloseKivPluginFn closePlugin;
    KivPickerGeometry geometry;  // where the scope sends the dialog's geometry
    Widget parent;               // the host's last answer
    Widget shell;                // the dialog's shell, followed from the first show on
    CallbackList pickCallbacks;
    CallbackList hideCallbacks;
    bool hidingByCall;  // KivPickerHide under way: a hide with no event
    int dispatching;    // callbacks under way
    bool closed;        // KivPickerClose came from inside one of them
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
    picker->parent = host->parentWidget != nullptr ? host->parentWidget(host->clientData) : nullptr;
    return picker->parent;
}

constexpr KivMenuServiceFunctions kMenuServiceFunctions = {MenuUnused, MenuUnused, MenuUnused,
                                                           MenuParent};

void FreePicker(KivPicker* picker) {
    std::free(picker->pickCallbacks.entries);
    std::free(picker->hideCallbacks.entries);
    std::free(picker);
}

// Calls a snapshot of `list`, so that a callback may add, remove or close.
void CallList(KivPicker* picker, const CallbackList& list, KivPickerCallbackStruct* call) {
    if (list.count == 0) return;
    const std::size_t size = sizeof(XtCallbackRec) * static_cast<std::size_t>(list.count);
    auto* snapshot = static_cast<XtCallbackRec*>(std::malloc(size));
    if (snapshot == nullptr) return;
    std::memcpy(snapshot, list.entries, size);
    const int count = list.count;
    Widget shell = picker->shell;
    ++picker->dispatching;
    for (int i = 0; i < count && !picker->closed; ++i)
        snapshot[i].callback(shell, snapshot[i].closure, call);
    --picker->dispatching;
    std::free(snapshot);
}

void EndDispatch(KivPicker* picker) {
    if (picker->closed && picker->dispatching == 0) FreePicker(picker);
}

// The swatch's pixel: the one pixel of its pixmap, as the server has it.
unsigned long SwatchPixel(Display* display, Pixmap swatch) {
    XImage* image = XGetImage(display, swatch, 0, 0, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

void FillColor(XColor* color, const KivRgbColor& rgb, unsigned long pixel) {
    color->pixel = pixel;
    color->red = static_cast<unsigned short>(rgb.red * 257);
    color->green = static_cast<unsigned short>(rgb.green * 257);
    color->blue = static_cast<unsigned short>(rgb.blue * 257);
    color->flags = DoRed | DoGreen | DoBlue;
    color->pad = 0;
}

void ColorPicked(KivColorPickerCb* self, const KivRgbColor* color) {
    KivPicker* picker = Owner(self, offsetof(KivPicker, pickerCallback));
    const KivPickerHost* host = picker->host;
    ++picker->dispatching;
    if (host->colorPicked != nullptr) host->colorPicked(host->clientData, color);
    --picker->dispatching;
    if (!picker->closed && picker->pickCallbacks.count > 0 && picker->shell != nullptr) {
        KivPickerCallbackStruct call = {};
        call.reason = KIV_CR_PICKED;
        Display* display = XtDisplay(picker->shell);
        // Xt's record of the event under dispatch: the click's release or
        // the key that activated the swatch.
        call.event = XtLastEventProcessed(display);
        KivRgbColor exact = *color;
        unsigned long pixmap = None;
        if (picker->getColorPixmap(&exact, &pixmap) == 0 && pixmap != None) {
            call.swatch = pixmap;
            FillColor(&call.color, *color, SwatchPixel(display, pixmap));
        } else {
            FillColor(&call.color, *color, 0);
        }
        std::snprintf(call.rgb, sizeof call.rgb, "#%02X%02X%02X", color->red & 0xff,
                      color->green & 0xff, color->blue & 0xff);
        CallList(picker, picker->pickCallbacks, &call);
    }
    EndDispatch(picker);
}

constexpr KivColorPickerCbFunctions kPickerCallbackFunctions = {ColorPicked};

// The dialog's shell pops down however it is hidden: ColorDlg_HideDialog
// (KivPickerHide, Escape) and the window manager's close unmanage its form.
void ShellPoppedDown(Widget /*shell*/, XtPointer data, XtPointer /*call*/) {
    auto* picker = static_cast<KivPicker*>(data);
    KivPickerCallbackStruct call = {};
    call.reason = KIV_CR_HIDDEN;
    call.event = picker->hidingByCall ? nullptr : XtLastEventProcessed(XtDisplay(picker->shell));
    CallList(picker, picker->hideCallbacks, &call);
    EndDispatch(picker);
}

void ShellDestroyed(Widget /*shell*/, XtPointer data, XtPointer /*call*/) {
    static_cast<KivPicker*>(data)->shell = nullptr;
}

void Unfollow(KivPicker* picker) {
    if (picker->shell == nullptr) return;
    XtRemoveCallback(picker->shell, XtNpopdownCallback, ShellPoppedDown, picker);
    XtRemoveCallback(picker->shell, XtNdestroyCallback, ShellDestroyed, picker);
    picker->shell = nullptr;
}

// After a show: the dialog's shell, a popup child of the parent, followed
// once for each build of the dialog.
void FollowShell(KivPicker* picker) {
    if (picker->parent == nullptr) return;
    Widget shell = XtNameToWidget(picker->parent, kShellName);
    if (shell == nullptr || shell == picker->shell) return;
    Unfollow(picker);
    picker->shell = shell;
    XtAddCallback(shell, XtNpopdownCallback, ShellPoppedDown, picker);
    XtAddCallback(shell, XtNdestroyCallback, ShellDestroyed, picker);
}

CallbackList* ListNamed(KivPicker* picker, const char* name) {
    if (name == nullptr) return nullptr;
    if (std::strcmp(name, KivNpickCallback) == 0) return &picker->pickCallbacks;
    if (std::strcmp(name, KivNhideCallback) == 0) return &picker->hideCallbacks;
    return nullptr;
}

int Record(KivPicker* picker, int code, const char* text) {
    picker->errorCode = code;
    CopyText(picker->errorText, text);
    return code;
}

void Unload(KivPicker* picker) {
    if (picker->library != nullptr) dlclose(picker->library);
    picker->library = nullptr;
    if (picker->releaseScope != nullptr) picker->releaseScope(picker);
    picker->releaseScope = nullptr;
    if (picker->scope != nullptr) dlclose(picker->scope);
    picker->scope = nullptr;
}

bool LoadFailure(KivPicker* picker, char* error, const char* text) {
    CopyText(error, text);
    Unload(picker);
    FreePicker(picker);
    return false;
}

// The scope beside a plug-in named by path, else by its SONAME.
void* OpenScope(const char* plugin) {
    const char* slash = plugin != nullptr ? std::strrchr(plugin, '/') : nullptr;
    if (slash == nullptr) return dlopen(kPickerScopeSoname, RTLD_NOW | RTLD_GLOBAL);
    char path[4096];
    const int directory = static_cast<int>(slash - plugin);
    const int length =
        std::snprintf(path, sizeof path, "%.*s/%s", directory, plugin, kPickerScopeSoname);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) return nullptr;
    return dlopen(path, RTLD_NOW | RTLD_GLOBAL);
}

// Loads the scope, claims the dialog, loads and initialises the plug-in;
// on failure the picker is freed and `error` says why.
bool Load(KivPicker* picker, const char* plugin, char* error) {
    picker->scope = OpenScope(plugin);
    if (picker->scope == nullptr) return LoadFailure(picker, error, dlerror());
    KivPickerScopeClaimFn claim = nullptr;
    if (!Resolve(picker->scope, kPickerScopeClaimSymbol, claim) ||
        !Resolve(picker->scope, kPickerScopeReleaseSymbol, picker->releaseScope))
        return LoadFailure(picker, error, dlerror());
    // The plug-in is one per process, its service and dialog too: a second
    // picker would take them over from the first.
    if (claim(picker, &picker->geometry) == 0) {
        picker->releaseScope = nullptr;
        return LoadFailure(picker, error, "A picker is open already in this process.");
    }
    // A leak checker names the plug-in's frames only while it is mapped.
    const char* keep = std::getenv("KIVPICKER_KEEP_LOADED");
    const int keepLoaded = keep != nullptr && std::strcmp(keep, "1") == 0 ? RTLD_NODELETE : 0;
    picker->library =
        dlopen(plugin != nullptr ? plugin : kPluginSoname, RTLD_NOW | RTLD_LOCAL | keepLoaded);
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

bool InByteRange(short component) {
    return component >= 0 && component <= 255;
}

}  // namespace

extern "C" {

KivPicker* KivPickerOpen(const char* plugin, const KivPickerHost* host, char* error) {
    if (host == nullptr) {
        CopyText(error, "No KivPickerHost was given.");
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
    return picker;
}

void KivPickerSetGeometry(KivPicker* picker, const KivPickerGeometry* geometry) {
    if (geometry != nullptr)
        picker->geometry = *geometry;
    else
        picker->geometry = KivPickerGeometry{};
}

void KivPickerAddCallback(KivPicker* picker, const char* name, XtCallbackProc proc,
                          XtPointer clientData) {
    CallbackList* list = ListNamed(picker, name);
    if (list == nullptr || proc == nullptr) return;
    if (list->count == list->capacity) {
        const int capacity = list->capacity == 0 ? 4 : list->capacity * 2;
        void* grown =
            std::realloc(list->entries, sizeof(XtCallbackRec) * static_cast<std::size_t>(capacity));
        if (grown == nullptr) return;
        list->entries = static_cast<XtCallbackRec*>(grown);
        list->capacity = capacity;
    }
    list->entries[list->count].callback = proc;
    list->entries[list->count].closure = clientData;
    ++list->count;
}

void KivPickerRemoveCallback(KivPicker* picker, const char* name, XtCallbackProc proc,
                             XtPointer clientData) {
    CallbackList* list = ListNamed(picker, name);
    if (list == nullptr) return;
    for (int i = 0; i < list->count; ++i) {
        if (list->entries[i].callback != proc || list->entries[i].closure != clientData) continue;
        std::memmove(&list->entries[i], &list->entries[i + 1],
                     sizeof(XtCallbackRec) * static_cast<std::size_t>(list->count - i - 1));
        --list->count;
        return;
    }
}

int KivPickerShow(KivPicker* picker) {
    KivColorSrvc* service = picker->service;
    const int status = KivLaunchColorPicker(service, &picker->pickerCallback);
    if (status == 0) {
        FollowShell(picker);
        return 0;
    }
    // The service's own failure has its text in the service; any other is
    // the dialog module's.
    return Record(
        picker, status,
        KIV_ERR_IN_SERVICE_RECORD(status) ? KivColorSrvcErrMsg(service) : picker->lastErrorMsg());
}

void KivPickerHide(KivPicker* picker) {
    picker->hidingByCall = true;
    picker->hideDialog();
    picker->hidingByCall = false;
}

int KivPickerNearestColor(KivPicker* picker, KivRgbColor* color, Pixmap* swatch) {
    if (!InByteRange(color->red) || !InByteRange(color->green) || !InByteRange(color->blue))
        return Record(picker, KIV_PICKER_ERR_OUT_OF_RANGE, kOutOfRange);
    KivRgbColor nearest = *color;
    unsigned long pixmap = None;
    if (picker->getColorPixmap(&nearest, &pixmap) != 0 || pixmap == None)
        return Record(picker, KIV_COLORDLG_ERR_NO_BUTTONS, kNotShownYet);
    *color = nearest;
    if (swatch != nullptr) *swatch = pixmap;
    return 0;
}

int KivPickerNearestXColor(KivPicker* picker, XColor* color, Pixmap* swatch) {
    KivRgbColor nearest = {static_cast<short>(color->red >> 8),
                           static_cast<short>(color->green >> 8),
                           static_cast<short>(color->blue >> 8)};
    unsigned long pixmap = None;
    if (picker->shell == nullptr || picker->getColorPixmap(&nearest, &pixmap) != 0 ||
        pixmap == None)
        return Record(picker, KIV_COLORDLG_ERR_NO_BUTTONS, kNotShownYet);
    FillColor(color, nearest, SwatchPixel(XtDisplay(picker->shell), pixmap));
    if (swatch != nullptr) *swatch = pixmap;
    return 0;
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
    return 0;
}

int KivPickerErrorCode(const KivPicker* picker) {
    return picker->errorCode;
}

const char* KivPickerErrorText(const KivPicker* picker) {
    return picker->errorText;
}

void KivPickerClose(KivPicker* picker) {
    if (picker == nullptr || picker->closed) return;
    // Nothing of the picker is called once it is closed: the shell outlives
    // the plug-in (the dialog goes with its parent's widget tree).
    Unfollow(picker);
    picker->closePlugin();
    Unload(picker);
    picker->closed = true;
    if (picker->dispatching == 0) FreePicker(picker);
}

}  // extern "C"
