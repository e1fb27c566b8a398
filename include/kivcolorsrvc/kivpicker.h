/* The color picker for Motif programs written in C (C99 or later): a small
 * static library (libkivpicker.a; pkg-config kivpicker, CMake
 * kivcolorsrvc::picker) that loads the plug-in, plays its host for the
 * caller and offers the dialog as plain functions, with Xt-style callback
 * lists. It is position-independent code, so it may be linked into a
 * shared object (a plug-in of the program) as well as into the program.
 *
 *   static Widget Parent(void* data) { return (Widget)data; }
 *   static void Picked(Widget shell, XtPointer data, XtPointer call) {
 *       KivPickerCallbackStruct* cb = (KivPickerCallbackStruct*)call;
 *       XtVaSetValues((Widget)data, XmNbackground, cb->color.pixel, NULL);
 *   }
 *   KivPickerHost host = {"myapp", Parent, NULL, NULL};
 *   char error[KIV_PICKER_ERROR_SIZE];
 *   host.clientData = topLevel;
 *   picker = KivPickerOpen(NULL, &host, error);   (NULL: by SONAME)
 *   KivPickerAddCallback(picker, KivNpickCallback, Picked, label);
 *   ... KivPickerShow(picker) from a menu item's callback ...
 *   KivPickerClose(picker);                      (before the program exits)
 *
 * The dialog's geometry is kept by the program: through the hooks of
 * KivPickerSetGeometry, or by the two functions of
 * <kivcolorsrvc/XdefaultsDimension.h> defined and exported by the program
 * (linked with -rdynamic), which then take precedence over the hooks.
 * Every function runs on the thread that runs the toolkit. */
#ifndef KIVCOLORSRVC_KIVPICKER_H
#define KIVCOLORSRVC_KIVPICKER_H

#include <X11/Intrinsic.h>
#include <kivcolorsrvc/kivcolorsrvc_c.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The size of the buffer KivPickerOpen writes a failure's text into, and
 * the longest text KivPickerErrorText returns, with its terminating 0. */
#define KIV_PICKER_ERROR_SIZE 256

/* A colour component outside 0 to 255 given to KivPickerNearestColor. */
#define KIV_PICKER_ERR_OUT_OF_RANGE (-124)

/* What the caller supplies: read during KivPickerOpen and kept by pointer
 * until KivPickerClose, so it must live as long as the picker. */
typedef struct KivPickerHost {
    /* The text handed to the plug-in's initialisation (its InitKivPlugin's
     * first argument, which it keeps but does not read); NULL gives "". */
    const char* name;
    /* The widget the dialog is built under: asked when the picker opens,
     * again at each show while it has none (NULL answers), and again at a
     * show after the previous parent was destroyed. A show without one
     * fails with KIV_COLORDLG_ERR_INVALID_PARENT. */
    Widget (*parentWidget)(void* clientData);
    /* A swatch clicked after a show: its colour, 0 to 255 each, valid during
     * the call. NULL drops it here; the KivNpickCallback list is called all
     * the same, after it. */
    void (*colorPicked)(void* clientData, const KivRgbColor* color);
    void* clientData;
} KivPickerHost;

/* Where the dialog's geometry goes: `shell` is the dialog's shell,
 * (appName, appClass) the key of KivPickerGeometry, `key` the plug-in's
 * "ColorDialog". A restore sets the shell's x, y, width and height from what
 * was kept; a save keeps them. The result is not read. */
typedef int (*KivPickerGeometryProc)(Widget shell, const char* appName, const char* appClass,
                                     const char* key, void* clientData);

/* The dialog's geometry for a program that does not export the two geometry
 * functions itself (a picker inside a module loaded with RTLD_LOCAL, or one
 * of two modules of a program, each with its own key). */
typedef struct KivPickerGeometry {
    KivPickerGeometryProc restore; /* after each build's first show; NULL: none */
    KivPickerGeometryProc save;    /* when the dialog ends, and at KivPickerClose */
    /* The key the hooks are given; NULL for the application's own name and
     * class (XtGetApplicationNameAndClass of the dialog's display). */
    const char* appName;
    const char* appClass;
    void* clientData;
} KivPickerGeometry;

/* The callback lists of KivPickerAddCallback, and their reasons. */
#define KivNpickCallback "pickCallback" /* a swatch was clicked */
#define KivNhideCallback "hideCallback" /* the dialog was hidden */
#define KIV_CR_PICKED 1
#define KIV_CR_HIDDEN 2

/* The call data of both lists, valid during the call. The callback's
 * widget is the dialog's shell. */
typedef struct KivPickerCallbackStruct {
    int reason;    /* KIV_CR_PICKED or KIV_CR_HIDDEN */
    XEvent* event; /* what caused it: the click's or key's event, Escape's key,
                    * the window manager's message; NULL for KivPickerHide */
    /* Picked only (zero when hidden): the swatch's colour as 16-bit
     * components, with its pixel in the colormap of the dialog (its parent's)
     * and flags DoRed | DoGreen | DoBlue. The pixel is the swatch's own and
     * stays valid as long as the swatch pixmap does: until KivPickerClose or
     * the display's closing. A host keeping the colour longer allocates its
     * own cell from it (XAllocColor). */
    XColor color;
    char rgb[8];   /* "#RRGGBB" */
    Pixmap swatch; /* the swatch's pixmap, the plug-in's, as long as its pixel */
} KivPickerCallbackStruct;

typedef struct KivPicker KivPicker;

/* Loads the plug-in from `plugin` (a path, or NULL for the installed one by
 * its SONAME), initialises it with `host` and takes its color picker
 * service. Its helper libkivpicker-scope.so.1 (from the directory of
 * `plugin`, else by its SONAME) is loaded first into the global scope: it
 * gives the plug-in libXpm and the two geometry functions (forwarded to the
 * hooks) where the program does not have them in that scope itself.
 * NULL on failure, with the reason in `error` (at least
 * KIV_PICKER_ERROR_SIZE bytes, or NULL) and the plug-in unloaded again.
 * One picker per process, whichever module of it opens it (the plug-in's
 * dialog is one): a second open before KivPickerClose fails. */
KivPicker* KivPickerOpen(const char* plugin, const KivPickerHost* host, char* error);

/* Routes the dialog's geometry to `geometry` (copied; NULL: nowhere), from
 * the next restore or save on: set it before the first show. A program
 * that exports the two geometry functions itself keeps that precedence:
 * the plug-in calls the program's, and the hooks are not called. */
void KivPickerSetGeometry(KivPicker* picker, const KivPickerGeometry* geometry);

/* Adds `proc` to the list `name` (KivNpickCallback or KivNhideCallback),
 * called with `clientData` after the procedures added before it, as
 * XtAddCallback does; the same pair added twice is called twice. Removing
 * takes out the first matching pair; one not in the list, or an unknown
 * name, is ignored. Either may be called from inside a callback: the call
 * under way goes on with the list as it was. */
void KivPickerAddCallback(KivPicker* picker, const char* name, XtCallbackProc proc,
                          XtPointer clientData);
void KivPickerRemoveCallback(KivPicker* picker, const char* name, XtCallbackProc proc,
                             XtPointer clientData);

/* Shows the dialog, or raises it and brings it back from an icon when it is
 * shown already; from then on clicks reach the host's colorPicked. 0, or a
 * negative code (KivPickerErrorText says why). */
int KivPickerShow(KivPicker* picker);

/* Hides the dialog (KivNhideCallback is called with a NULL event); nothing
 * happens before its first show or while it is hidden. */
void KivPickerHide(KivPicker* picker);

/* Replaces `*color` by the nearest of the palette's colours and writes that
 * swatch's pixmap to `*swatch` (NULL skips it; the pixmap is the plug-in's,
 * valid on the dialog's display until KivPickerClose). 0;
 * KIV_PICKER_ERR_OUT_OF_RANGE for a component outside 0 to 255, or
 * KIV_COLORDLG_ERR_NO_BUTTONS before the first show, `*color` unchanged. */
int KivPickerNearestColor(KivPicker* picker, KivRgbColor* color, Pixmap* swatch);

/* The same for an XColor: its 16-bit red, green and blue (their high bytes
 * count) are replaced by the nearest palette colour's, and its pixel by
 * that swatch's pixel, as KivPickerCallbackStruct's (flags DoRed | DoGreen
 * | DoBlue). 0, or KIV_COLORDLG_ERR_NO_BUTTONS before the first show,
 * `*color` unchanged. It asks the X server for the pixel: one round trip. */
int KivPickerNearestXColor(KivPicker* picker, XColor* color, Pixmap* swatch);

/* Writes the next colour of the palette's 28-colour cycle and its swatch, as
 * for KivPickerNearestColor. 0, or KIV_COLORDLG_ERR_NO_BUTTONS before the
 * first show, nothing written. */
int KivPickerNextColor(KivPicker* picker, KivRgbColor* color, Pixmap* swatch);

/* The last failure of a call above on this picker: its code and text, 0 and
 * "" while none has failed. A later success leaves them as they are (as
 * errno): read them after a call that returned a negative code. The text
 * is the picker's own copy, valid until the next failure or KivPickerClose. */
int KivPickerErrorCode(const KivPicker* picker);
const char* KivPickerErrorText(const KivPicker* picker);

/* Unloads the plug-in (its dialog goes, the geometry is saved) and frees the
 * picker, before or after the X connection is closed. Swatch pixmaps and
 * their pixels, widgets and texts from the plug-in are gone with it; the
 * callback lists are not called again. From inside one of the picker's own
 * callbacks the picker is freed once that callback returns. NULL is ignored.
 * With KIVPICKER_KEEP_LOADED=1 in the environment the plug-in stays mapped
 * until the process exits (for valgrind's or ASan's leak report to name its
 * frames), and the geometry of that picker's dialog is not saved. */
void KivPickerClose(KivPicker* picker);

#ifdef __cplusplus
}
#endif

#endif /* KIVCOLORSRVC_KIVPICKER_H */
