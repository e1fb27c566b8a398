// Xlib's internals first: the request macros and the asynchronous reply
// handlers that its own calls (XGetWindowAttributes) use.
#include <X11/Xlibint.h>

#include "colordlg/ColorBatch.h"

namespace NColorDlg {

namespace {

struct Batch {
    BatchedColor* colors;
    int count;
    unsigned long first;  // sequence number of the first request
};

// Called by Xlib for every reply or error it reads while the handler is
// queued; true for those of the batch's requests.
Bool OnAllocColorReply(Display* dpy, xReply* rep, char* buf, int len, XPointer data) {
    Batch& batch = *reinterpret_cast<Batch*>(data);
    const unsigned long seq = dpy->last_request_read;
    if (seq < batch.first || seq >= batch.first + static_cast<unsigned long>(batch.count))
        return False;
    BatchedColor& color = batch.colors[seq - batch.first];
    if (rep->generic.type == X_Error) return True;  // a full colormap: left unallocated
    xAllocColorReply reply;
    const auto* r = reinterpret_cast<const xAllocColorReply*>(
        _XGetAsyncReply(dpy, reinterpret_cast<char*>(&reply), rep, buf, len,
                        (SIZEOF(xAllocColorReply) - SIZEOF(xReply)) >> 2, False));
    color.pixel = r->pixel;
    color.allocated = true;
    return True;
}

}  // namespace

void QueueAllocColor(Display* dpy, Colormap colormap, unsigned short red, unsigned short green,
                     unsigned short blue) {
    xAllocColorReq* req;
    GetReq(AllocColor, req);
    req->pad = 0;  // unused, but sent: never uninitialised bytes on the wire
    req->pad2 = 0;
    req->cmap = static_cast<CARD32>(colormap);
    req->red = red;
    req->green = green;
    req->blue = blue;
}

void AllocateTogether(Display* dpy, Colormap colormap, BatchedColor* colors, int count) {
    if (count <= 0) return;
    Batch batch{colors, count, 0};
    _XAsyncHandler handler;
    LockDisplay(dpy);
    batch.first = dpy->request + 1;
    handler.next = dpy->async_handlers;
    handler.handler = OnAllocColorReply;
    handler.data = reinterpret_cast<XPointer>(&batch);
    dpy->async_handlers = &handler;
    for (int i = 0; i < count; ++i) {
        colors[i].allocated = colors[i].used = false;
        QueueAllocColor(dpy, colormap, colors[i].red, colors[i].green, colors[i].blue);
    }
    // The one wait: a GetInputFocus reply comes after every reply above,
    // each of which the handler has taken by then.
    xGetInputFocusReply focus;
    xReq* sync;
    GetEmptyReq(GetInputFocus, sync);
    (void)sync;
    _XReply(dpy, reinterpret_cast<xReply*>(&focus), 0, xTrue);
    DeqAsyncHandler(dpy, &handler);
    UnlockDisplay(dpy);
    SyncHandle();
}

void ReleasePreparedColors(Display* display, const PreparedColors& prepared) {
    for (int i = 0; i < prepared.count; ++i) {
        const BatchedColor& c = prepared.colors[i];
        if (c.allocated && !c.used) {
            unsigned long pixel = c.pixel;
            XFreeColors(display, prepared.colormap, &pixel, 1, 0);
        }
    }
}

int PreparedPixel(Display* display, Colormap colormap, char* colorName, XColor* color,
                  void* closure) {
    if (colorName != nullptr && !XParseColor(display, colormap, colorName, color)) return -1;
    const PreparedColors& prepared = *static_cast<const PreparedColors*>(closure);
    if (colormap == prepared.colormap) {
        for (int i = 0; i < prepared.count; ++i) {
            BatchedColor& c = prepared.colors[i];
            if (c.allocated && !c.used && c.red == color->red && c.green == color->green &&
                c.blue == color->blue) {
                c.used = true;
                color->pixel = c.pixel;
                return 1;
            }
        }
    }
    return XAllocColor(display, colormap, color) != 0 ? 1 : 0;
}

}  // namespace NColorDlg
