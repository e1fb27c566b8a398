/* The host API of libkivcolorsrvc for hosts written in C (C99 or later; it
 * compiles as C++ too).
 *
 * The plug-in speaks C++ interfaces: an object whose first word points at a
 * table of functions, called by slot with the object as first argument (the
 * Itanium C++ ABI that GCC and Clang use on every Unix). A C struct whose
 * first member points at a struct of function pointers in slot order is
 * such an object, so a C host implements the interfaces it hands over (the
 * plug-in host, its menu service, the picker's callback) with structs of
 * this header and calls the service it is given through its table. The
 * plug-in never asks a host object for its type, nor destroys one.
 *
 * Nothing here links: the plug-in is loaded with dlopen and its entry
 * points found with dlsym under the names below. A host also defines and
 * exports the two geometry functions of <kivcolorsrvc/XdefaultsDimension.h>
 * (link with -rdynamic). Most C hosts want the C face instead,
 * <kivcolorsrvc/kivpicker.h>, which plays the plug-in's host for them;
 * the -dev package's examples/minimal-host-c is a complete host on it. */
#ifndef KIVCOLORSRVC_KIVCOLORSRVC_C_H
#define KIVCOLORSRVC_KIVCOLORSRVC_C_H

#include <kivcolorsrvc/ProjectVersion.h>
#include <kivcolorsrvc/XdefaultsDimension.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The id by which the plug-in asks the host for its menu service. */
#define KIV_MENU_SERVICE_ID 0x056559B6u
/* The name under which InitKivPlugin registers the color picker service. */
#define KIV_COLOR_PICKER_SERVICE_NAME "tovColorPickerServiceKivExtension"

/* Failure codes: the service's (GetErrCode) and the dialog module's. */
#define KIV_ERR_NO_DIALOG (-1121)       /* "Cannot create the color dialog." */
#define KIV_ERR_NO_MENU_SERVICE (-1122) /* "Cannot obtain KivMenuService." */
/* Whether a failure code's text is in the service's record
 * (KivColorSrvcErrMsg); every other code KivLaunchColorPicker returns is the
 * dialog module's (ColorDlg_GetLastErrorMsg). */
#define KIV_ERR_IN_SERVICE_RECORD(code) \
    ((code) == KIV_ERR_NO_DIALOG || (code) == KIV_ERR_NO_MENU_SERVICE)
#define KIV_COLORDLG_ERR_ALLOCATION (-121)     /* the swatches cannot be allocated */
#define KIV_COLORDLG_ERR_NO_BUTTONS (-122)     /* no swatches yet (never recorded) */
#define KIV_COLORDLG_ERR_INVALID_PARENT (-123) /* no usable parent widget */

/* The names to look up with dlsym. */
#define KIV_SYMBOL_INIT_KIV_PLUGIN "InitKivPlugin"
#define KIV_SYMBOL_EXECUTE_KIV_PLUGIN "ExecuteKivPlugin"
#define KIV_SYMBOL_CLOSE_KIV_PLUGIN "CloseKivPlugin"
#define KIV_SYMBOL_COLORDLG_GET_PROJECT_VERSION "ColorDlg_GetProjectVersion"
/* const char* ColorDlg_GetLastErrorMsg(void): the dialog module's failure text */
#define KIV_SYMBOL_COLORDLG_GET_LAST_ERROR_MSG "_Z24ColorDlg_GetLastErrorMsgv"
/* int ColorDlg_GetLastError(void) */
#define KIV_SYMBOL_COLORDLG_GET_LAST_ERROR "_Z21ColorDlg_GetLastErrorv"
/* void ColorDlg_HideDialog(void) */
#define KIV_SYMBOL_COLORDLG_HIDE_DIALOG "_Z19ColorDlg_HideDialogv"
/* int ColorDlg_GetColorPixmap(KivRgbColor*, unsigned long*): the C++
 * references are passed as pointers */
#define KIV_SYMBOL_COLORDLG_GET_COLOR_PIXMAP \
    "_Z23ColorDlg_GetColorPixmapRN11NColorTypes9sRGBCOLORERm"
/* void ColorDlg_GetNextColor(KivRgbColor*, unsigned long*) */
#define KIV_SYMBOL_COLORDLG_GET_NEXT_COLOR "_Z21ColorDlg_GetNextColorRN11NColorTypes9sRGBCOLORERm"

/* The entry points' types, for what dlsym returns. */
typedef int (*KivInitKivPluginFn)(const char* text, void* data, void* host);
typedef void (*KivExecuteKivPluginFn)(int command, void* data);
typedef void (*KivCloseKivPluginFn)(void);
typedef const char* (*KivGetLastErrorMsgFn)(void);
typedef int (*KivGetLastErrorFn)(void);

/* A picked color: 8-bit red, green and blue (NColorTypes::sRGBCOLOR). */
typedef struct KivRgbColor {
    short red;
    short green;
    short blue;
} KivRgbColor;

typedef void (*KivHideDialogFn)(void);
typedef int (*KivGetColorPixmapFn)(KivRgbColor* color, unsigned long* pixmap);
typedef void (*KivGetNextColorFn)(KivRgbColor* color, unsigned long* pixmap);

/*----- the plug-in host (IKivPluginHost): InitKivPlugin's third argument */
typedef struct KivPluginHost KivPluginHost;
typedef struct KivPluginHostFunctions {
    void (*reserved1)(KivPluginHost* self); /* slot 1: never called */
    /* slot 2: the host service with this id: for KIV_MENU_SERVICE_ID a
     * KivMenuService*, else NULL */
    void* (*getService)(KivPluginHost* self, unsigned int serviceId);
    void (*reserved3)(KivPluginHost* self); /* slots 3 to 8: never called */
    void (*reserved4)(KivPluginHost* self);
    void (*reserved5)(KivPluginHost* self);
    void (*reserved6)(KivPluginHost* self);
    void (*reserved7)(KivPluginHost* self);
    void (*reserved8)(KivPluginHost* self);
    /* slot 9: `service` is the KivColorSrvc* registered under `name`; the
     * result is not read */
    int (*registerService)(KivPluginHost* self, const char* name, void* service);
} KivPluginHostFunctions;
struct KivPluginHost {
    const KivPluginHostFunctions* functions; /* must be the first member */
};

/*----- the host's menu service (IKivMenuService) */
typedef struct KivMenuService KivMenuService;
typedef struct KivMenuServiceFunctions {
    void (*reserved1)(KivMenuService* self); /* slots 1 to 3: never called */
    void (*reserved2)(KivMenuService* self);
    void (*reserved3)(KivMenuService* self);
    /* slot 4: the Widget the dialog is built under, as a void* */
    void* (*getParentWidget)(KivMenuService* self);
} KivMenuServiceFunctions;
struct KivMenuService {
    const KivMenuServiceFunctions* functions; /* must be the first member */
};

/*----- the picker's callback (IColorPickerCb) */
typedef struct KivColorPickerCb KivColorPickerCb;
typedef struct KivColorPickerCbFunctions {
    /* slot 1: one swatch clicked; `color` is valid during the call only */
    void (*onColorPicked)(KivColorPickerCb* self, const KivRgbColor* color);
} KivColorPickerCbFunctions;
struct KivColorPickerCb {
    const KivColorPickerCbFunctions* functions; /* must be the first member */
};

/*----- the color picker service (IKivColorSrvc), the plug-in's object; valid
 * until the plug-in is unloaded */
typedef struct KivColorSrvc KivColorSrvc;
typedef struct KivColorSrvcFunctions {
    int (*getErrCode)(KivColorSrvc* self);
    const char* (*getErrMsg)(KivColorSrvc* self);
    int (*launchColorPicker)(KivColorSrvc* self, KivColorPickerCb* callback);
} KivColorSrvcFunctions;
struct KivColorSrvc {
    const KivColorSrvcFunctions* functions;
};

/* Shows the dialog; later clicks reach `callback` (NULL drops them). 0, or
 * KIV_ERR_NO_DIALOG before a successful InitKivPlugin, or a dialog module
 * code (KIV_COLORDLG_ERR_INVALID_PARENT). */
static inline int KivLaunchColorPicker(KivColorSrvc* service, KivColorPickerCb* callback) {
    return service->functions->launchColorPicker(service, callback);
}
/* The service's last failure: its code (0 before any) and text. */
static inline int KivColorSrvcErrCode(KivColorSrvc* service) {
    return service->functions->getErrCode(service);
}
static inline const char* KivColorSrvcErrMsg(KivColorSrvc* service) {
    return service->functions->getErrMsg(service);
}

#ifdef __cplusplus
}
#endif

#endif /* KIVCOLORSRVC_KIVCOLORSRVC_C_H */
