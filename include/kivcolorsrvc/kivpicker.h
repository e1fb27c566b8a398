/* The color picker for Motif programs written in C: a small static library
 * (libkivpicker.a; pkg-config kivpicker, CMake kivcolorsrvc::picker) that
 * loads the plug-in, plays its host for the caller and offers the dialog as
 * plain functions.
 *
 *   static Widget Parent(void* data) { return (Widget)data; }
 *   static void Picked(void* data, const KivRgbColor* c) { ... }
 *   KivPickerHost host = {"myapp", Parent, Picked, NULL};
 *   char error[KIV_PICKER_ERROR_SIZE];
 *   host.clientData = topLevel;
 *   picker = KivPickerOpen(NULL, &host, error);   (NULL: by SONAME)
 *   ... KivPickerShow(picker) from a menu item's callback ...
 *   KivPickerClose(picker);
 *
 * The program still defines and exports the two geometry functions of
 * <kivcolorsrvc/XdefaultsDimension.h> (the plug-in calls them) and links
 * with kivcolorsrvc-host's flags, which pkg-config kivpicker includes.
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

/* What the caller supplies: read during KivPickerOpen and kept by pointer
 * until KivPickerClose, so it must live as long as the picker. */
typedef struct KivPickerHost {
    /* The name handed to the plug-in's initialisation; NULL gives "". */
    const char* name;
    /* The widget the dialog is built under: asked when the picker opens and
     * again at a show after the previous parent was destroyed. NULL, or a
     * NULL result, makes a show fail with KIV_COLORDLG_ERR_INVALID_PARENT. */
    Widget (*parentWidget)(void* clientData);
    /* A swatch clicked after a show: its colour, 0 to 255 each, valid during
     * the call. NULL drops clicks. */
    void (*colorPicked)(void* clientData, const KivRgbColor* color);
    void* clientData;
} KivPickerHost;

typedef struct KivPicker KivPicker;

/* Loads the plug-in from `plugin` (a path, or NULL for the installed one by
 * its SONAME), initialises it with `host` and takes its color picker
 * service. NULL on failure, with the reason in `error` (at least
 * KIV_PICKER_ERROR_SIZE bytes, or NULL) and the plug-in unloaded again.
 * One picker per process (the plug-in's dialog is one): a second open
 * before KivPickerClose fails. */
KivPicker* KivPickerOpen(const char* plugin, const KivPickerHost* host, char* error);

/* Shows the dialog, or raises it and brings it back from an icon when it is
 * shown already; from then on clicks reach the host's colorPicked. 0, or a
 * negative code (KivPickerErrorText says why). */
int KivPickerShow(KivPicker* picker);

/* Hides the dialog; nothing happens before its first show. */
void KivPickerHide(KivPicker* picker);

/* Replaces `*color` by the nearest of the palette's colours and writes that
 * swatch's pixmap to `*swatch` (NULL skips it; the pixmap is the plug-in's,
 * valid on the dialog's display until KivPickerClose). 0, or
 * KIV_COLORDLG_ERR_NO_BUTTONS before the first show, `*color` unchanged. */
int KivPickerNearestColor(KivPicker* picker, KivRgbColor* color, Pixmap* swatch);

/* Writes the next colour of the palette's 28-colour cycle and its swatch, as
 * for KivPickerNearestColor. 0, or KIV_COLORDLG_ERR_NO_BUTTONS before the
 * first show, nothing written. */
int KivPickerNextColor(KivPicker* picker, KivRgbColor* color, Pixmap* swatch);

/* The last failure of a call above on this picker: its code and text, 0 and
 * "" while none has failed. The text is the picker's own copy, valid until
 * the next call on it. */
int KivPickerErrorCode(const KivPicker* picker);
const char* KivPickerErrorText(const KivPicker* picker);

/* Unloads the plug-in (its dialog goes, the geometry is saved) and frees the
 * picker. Swatch pixmaps, widgets and texts from the plug-in are gone with
 * it. NULL is ignored. */
void KivPickerClose(KivPicker* picker);

#ifdef __cplusplus
}
#endif

#endif /* KIVCOLORSRVC_KIVPICKER_H */
