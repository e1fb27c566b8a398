// The confirmation of composed swatch pixels (PixelConfirmation.h), through
// Xlib's asynchronous reply handlers as the palette's batch uses them.
// The headers that bring in the C++ library come before Xlib's internals,
// which define min and max as macros.
#include <kivcolorsrvc/internal/ColorDlgXmState.h>
#include <kivcolorsrvc/internal/XmColorBtn.h>

#include <X11/Xlibint.h>

#include "colordlg/PixelConfirmation.h"

#include <X11/Intrinsic.h>

#include "colordlg/ColorBatch.h"
#include "colordlg/RefusedPixmaps.h"
#include "colordlg/SwatchPixmaps.h"

namespace NColorDlg {

namespace {

constexpr int kMost = NColorDlg::CColorDlgXmState::kPaletteSize;
constexpr int kSwatchSize = NXmColorBtn::CXmColorBtn::kSwatchSize;

// The one confirmation under way. Plain data, constant-initialised.
struct Confirmation {
    Display* display;
    Colormap colormap;
    ComposedSwatch swatches[kMost];
    unsigned long server[kMost];
    int count, answered;
    unsigned long first;  // sequence number of the first request
    _XAsyncHandler handler;
    bool queued;
    XtIntervalId timer;
    void (*repaint)();
};
Confirmation g_confirmation;

// Displays where the server composed otherwise; a few suffice.
Display* g_refused[8];
int g_refusedNext;

void Refuse(Display* display) {
    g_refused[g_refusedNext] = display;
    g_refusedNext = (g_refusedNext + 1) % 8;
}

// Fills the swatches whose server pixel differs, while they are kept.
void FillWithServerPixels(Confirmation& c) {
    for (int i = 0; i < c.count; ++i) {
        const ComposedSwatch& s = c.swatches[i];
        if (c.server[i] == s.pixel || !IsKeptSwatch(c.display, s.pixmap) ||
            IsRefused(c.display, s.pixmap))
            continue;
        XGCValues values;
        values.foreground = c.server[i];
        GC gc = XCreateGC(c.display, s.pixmap, GCForeground, &values);
        XFillRectangle(c.display, s.pixmap, gc, 0, 0, kSwatchSize, kSwatchSize);
        XFreeGC(c.display, gc);
    }
}

void OnTimer(XtPointer /*data*/, XtIntervalId* /*id*/) {
    Confirmation& c = g_confirmation;
    c.timer = 0;
    FillWithServerPixels(c);
    if (c.repaint != nullptr) c.repaint();
}

bool AnyDiffers(const Confirmation& c) {
    for (int i = 0; i < c.count; ++i)
        if (c.server[i] != c.swatches[i].pixel) return true;
    return false;
}

// Every reply is in: the handler goes, and what differs is mended soon.
void Settle(Display* dpy, Confirmation& c) {
    DeqAsyncHandler(dpy, &c.handler);
    c.queued = false;
    if (!AnyDiffers(c)) return;
    if (c.server[0] != c.swatches[0].pixel) Refuse(dpy);
    XtAppContext app = XtDisplayToApplicationContext(dpy);
    if (app != nullptr) c.timer = XtAppAddTimeOut(app, 0, OnTimer, nullptr);
}

Bool OnAllocColorReply(Display* dpy, xReply* rep, char* buf, int len, XPointer data) {
    Confirmation& c = *reinterpret_cast<Confirmation*>(data);
    const unsigned long seq = dpy->last_request_read;
    if (seq < c.first || seq >= c.first + static_cast<unsigned long>(c.count)) return False;
    const int i = static_cast<int>(seq - c.first);
    if (rep->generic.type != X_Error) {
        xAllocColorReply reply;
        const auto* r = reinterpret_cast<const xAllocColorReply*>(
            _XGetAsyncReply(dpy, reinterpret_cast<char*>(&reply), rep, buf, len,
                            (SIZEOF(xAllocColorReply) - SIZEOF(xReply)) >> 2, False));
        c.server[i] = r->pixel;
    }
    if (++c.answered == c.count) Settle(dpy, c);
    return True;
}

// With a confirmation under way: one wait, and the pixmaps mended at once.
void ConfirmWithAWait(Display* display, Colormap colormap, const ComposedSwatch* swatches,
                      int count, void (*repaint)()) {
    BatchedColor colors[kMost];
    for (int i = 0; i < count; ++i)
        colors[i] = {swatches[i].red, swatches[i].green, swatches[i].blue, 0, false, false};
    AllocateTogether(display, colormap, colors, count);
    Confirmation c{};
    c.display = display;
    c.count = count;
    for (int i = 0; i < count; ++i) {
        c.swatches[i] = swatches[i];
        c.server[i] = colors[i].allocated ? colors[i].pixel : swatches[i].pixel;
    }
    if (!AnyDiffers(c)) return;
    if (c.server[0] != c.swatches[0].pixel) Refuse(display);
    FillWithServerPixels(c);
    if (repaint != nullptr) repaint();
}

}  // namespace

bool ComposesOn(Display* display) {
    for (Display* refused : g_refused)
        if (refused == display) return false;
    return true;
}

void ConfirmComposedPixels(Display* display, Colormap colormap, const ComposedSwatch* swatches,
                           int count, void (*repaint)()) {
    if (count <= 0) return;
    if (count > kMost) count = kMost;
    Confirmation& c = g_confirmation;
    if (c.queued || c.timer != 0) {
        ConfirmWithAWait(display, colormap, swatches, count, repaint);
        return;
    }
    c.display = display;
    c.colormap = colormap;
    c.count = count;
    c.answered = 0;
    c.repaint = repaint;
    for (int i = 0; i < count; ++i) {
        c.swatches[i] = swatches[i];
        c.server[i] = swatches[i].pixel;  // what an error leaves
    }
    Display* dpy = display;  // the name Xlib's request macros use
    LockDisplay(dpy);
    c.first = dpy->request + 1;
    c.handler.next = dpy->async_handlers;
    c.handler.handler = OnAllocColorReply;
    c.handler.data = reinterpret_cast<XPointer>(&c);
    dpy->async_handlers = &c.handler;
    c.queued = true;
    for (int i = 0; i < count; ++i)
        QueueAllocColor(dpy, colormap, swatches[i].red, swatches[i].green, swatches[i].blue);
    UnlockDisplay(dpy);
    SyncHandle();
}

void CancelConfirmation(Display* display) {
    Confirmation& c = g_confirmation;
    if (display != nullptr && display != c.display) return;
    if (c.queued) {
        LockDisplay(c.display);
        DeqAsyncHandler(c.display, &c.handler);
        UnlockDisplay(c.display);
        c.queued = false;
    }
    if (c.timer != 0) {
        XtRemoveTimeOut(c.timer);
        c.timer = 0;
    }
}

}  // namespace NColorDlg
