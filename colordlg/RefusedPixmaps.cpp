// The asynchronous error filter for refused swatch pixmaps (RefusedPixmaps.h).
// Xlib's internals: the asynchronous reply handlers and the display lock.
#include <X11/Xlibint.h>

#include "colordlg/RefusedPixmaps.h"

#include <new>

#include "common/Follow.h"

namespace NColorDlg {

namespace {

constexpr int kMaxRefused = 64;
// The swatches of the latest build (and of the one before, should its
// errors still be on the way).
constexpr int kMaxSwatches = 64;

struct SwatchRequests {
    unsigned long first, last;
    unsigned long pixmap;
};

struct Filter {
    _XAsyncHandler handler;  // queued on the display while the filter lives
    Display* display;
    SwatchRequests swatches[kMaxSwatches];  // a ring
    int swatchCount;
    int nextSwatch;
    unsigned long refused[kMaxRefused];
    int refusedCount;
    Filter* next;
};

Filter* g_filters = nullptr;
char g_filterTag;  // the filters' identity as an owner of display follows

Filter* FindFilter(Display* display) {
    for (Filter* f = g_filters; f != nullptr; f = f->next)
        if (f->display == display) return f;
    return nullptr;
}

bool Names(const Filter& f, unsigned long id) {
    for (int i = 0; i < f.refusedCount; ++i)
        if (f.refused[i] == id) return true;
    return false;
}

// Called by Xlib, display locked, for every reply and error it reads; true
// for an error that is the library's: it goes no further.
Bool OnReplyOrError(Display* dpy, xReply* rep, char* /*buf*/, int /*len*/, XPointer data) {
    if (rep->generic.type != X_Error) return False;
    Filter& f = *reinterpret_cast<Filter*>(data);
    const auto* error = reinterpret_cast<const xError*>(rep);
    const unsigned long serial = dpy->last_request_read;
    const SwatchRequests* swatch = nullptr;
    for (int i = 0; i < f.swatchCount && swatch == nullptr; ++i)
        if (serial >= f.swatches[i].first && serial <= f.swatches[i].last) swatch = &f.swatches[i];
    if (swatch == nullptr) return Names(f, error->resourceID) ? True : False;
    if (error->errorCode == BadAlloc && error->majorCode == X_CreatePixmap &&
        f.refusedCount < kMaxRefused && !Names(f, swatch->pixmap))
        f.refused[f.refusedCount++] = swatch->pixmap;
    return True;
}

void Unqueue(Filter* f) {
    LockDisplay(f->display);
    DeqAsyncHandler(f->display, &f->handler);
    UnlockDisplay(f->display);
}

void OnDisplayClosing(void* /*owner*/, NKivFollow::Ending /*ending*/, Display* display) {
    DropFilters(display);
}

}  // namespace

void NoteSwatchRequests(Display* display, unsigned long first, unsigned long last, Pixmap pixmap) {
    Filter* f = FindFilter(display);
    if (f == nullptr) {
        f = new (std::nothrow) Filter{};
        if (f == nullptr) return;
        if (!NKivFollow::FollowDisplay(&g_filterTag, display, OnDisplayClosing)) {
            delete f;
            return;
        }
        f->display = display;
        f->next = g_filters;
        g_filters = f;
        LockDisplay(display);
        f->handler.next = display->async_handlers;
        f->handler.handler = OnReplyOrError;
        f->handler.data = reinterpret_cast<XPointer>(f);
        display->async_handlers = &f->handler;
        UnlockDisplay(display);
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
    for (const Filter* f = g_filters; f != nullptr; f = f->next)
        if (f->refusedCount > 0) return true;
    return false;
}

void DropFilters(Display* display) {
    for (Filter** link = &g_filters; *link != nullptr;) {
        Filter* f = *link;
        if (display != nullptr && f->display != display) {
            link = &f->next;
            continue;
        }
        *link = f->next;
        Unqueue(f);
        NKivFollow::UnfollowDisplay(&g_filterTag, f->display);
        delete f;
    }
}

}  // namespace NColorDlg
