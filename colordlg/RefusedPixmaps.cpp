// The error filter for refused swatch pixmaps (RefusedPixmaps.h).
// Xlib's internals: the wire-to-error hooks and the error record.
#include <X11/Xlibint.h>

#include "colordlg/RefusedPixmaps.h"

#include "common/Follow.h"

namespace NColorDlg {

namespace {

constexpr int kMaxRefused = 64;
// The swatches of the latest build (and of the one before, should its
// errors still be on the way).
constexpr int kMaxSwatches = 64;

// The errors the requests that make a swatch, or use a refused one, can
// draw: BadAlloc (the refusal), and BadPixmap, BadDrawable, BadGC and
// BadMatch of what libXpm and Motif then do with it.
constexpr int kCodes[] = {BadAlloc, BadPixmap, BadDrawable, BadGC, BadMatch};
constexpr int kCodeCount = sizeof kCodes / sizeof kCodes[0];

using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);

struct SwatchRequests {
    unsigned long first, last;
    unsigned long pixmap;
};

struct Filter {
    Display* display;
    WireToError previous[kCodeCount];       // what Xlib called for these codes before
    SwatchRequests swatches[kMaxSwatches];  // a ring
    int swatchCount;
    int nextSwatch;
    unsigned long refused[kMaxRefused];
    int refusedCount;
    bool inUse;
};

// A small pool, one filter per display the dialog is built on; a fifth
// display at once goes unfiltered.
constexpr int kMaxFilters = 4;
Filter g_filters[kMaxFilters];
char g_filterTag;  // the filters' identity as an owner of display follows

Filter* FindFilter(Display* display) {
    for (Filter& f : g_filters)
        if (f.inUse && f.display == display) return &f;
    return nullptr;
}

bool Names(const Filter& f, unsigned long id) {
    for (int i = 0; i < f.refusedCount; ++i)
        if (f.refused[i] == id) return true;
    return false;
}

int SlotOf(int code) {
    for (int i = 0; i < kCodeCount; ++i)
        if (kCodes[i] == code) return i;
    return -1;
}

// Xlib's hook for errors of these codes, called before the host's error
// handler (and only for errors: no cost to the requests); False keeps the
// error from going further.
Bool OnWireError(Display* dpy, XErrorEvent* he, xError* we) {
    Filter* f = FindFilter(dpy);
    const int slot = SlotOf(we->errorCode);
    if (f == nullptr || slot < 0) return True;
    const SwatchRequests* swatch = nullptr;
    for (int i = 0; i < f->swatchCount && swatch == nullptr; ++i)
        if (he->serial >= f->swatches[i].first && he->serial <= f->swatches[i].last)
            swatch = &f->swatches[i];
    if (swatch != nullptr) {
        if (we->errorCode == BadAlloc && we->majorCode == X_CreatePixmap &&
            f->refusedCount < kMaxRefused && !Names(*f, swatch->pixmap))
            f->refused[f->refusedCount++] = swatch->pixmap;
        return False;
    }
    if (Names(*f, he->resourceid)) return False;
    return f->previous[slot] != nullptr ? f->previous[slot](dpy, he, we) : True;
}

void OnDisplayClosing(void* /*owner*/, NKivFollow::Ending /*ending*/, Display* display) {
    DropFilters(display);
}

void Uninstall(Filter& f) {
    for (int i = 0; i < kCodeCount; ++i) {
        const WireToError current = XESetWireToError(f.display, kCodes[i], f.previous[i]);
        // Set over by someone since: theirs stays.
        if (current != OnWireError) XESetWireToError(f.display, kCodes[i], current);
    }
    NKivFollow::UnfollowDisplay(&g_filterTag, f.display);
    f = Filter{};
}

}  // namespace

void NoteSwatchRequests(Display* display, unsigned long first, unsigned long last, Pixmap pixmap) {
    Filter* f = FindFilter(display);
    if (f == nullptr) {
        for (Filter& free : g_filters)
            if (!free.inUse && f == nullptr) f = &free;
        if (f == nullptr || !NKivFollow::FollowDisplay(&g_filterTag, display, OnDisplayClosing))
            return;
        *f = Filter{};
        f->inUse = true;
        f->display = display;
        for (int i = 0; i < kCodeCount; ++i)
            f->previous[i] = XESetWireToError(display, kCodes[i], OnWireError);
    }
    f->swatches[f->nextSwatch] = {first, last, pixmap};
    f->nextSwatch = (f->nextSwatch + 1) % kMaxSwatches;
    if (f->swatchCount < kMaxSwatches) ++f->swatchCount;
}

bool IsRefused(Display* display, unsigned long pixmap) {
    const Filter* f = FindFilter(display);
    return f != nullptr && Names(*f, pixmap);
}

void ForgetRefused(Display* display, unsigned long pixmap) {
    Filter* f = FindFilter(display);
    if (f == nullptr) return;
    for (int i = 0; i < f->refusedCount; ++i)
        if (f->refused[i] == pixmap) f->refused[i--] = f->refused[--f->refusedCount];
}

bool AnyRefused() {
    for (const Filter& f : g_filters)
        if (f.inUse && f.refusedCount > 0) return true;
    return false;
}

void DropFilters(Display* display) {
    for (Filter& f : g_filters)
        if (f.inUse && (display == nullptr || f.display == display)) Uninstall(f);
}

}  // namespace NColorDlg
