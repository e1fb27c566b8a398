/* The one helper the example hosts share: keeping the dialog wholly on one
 * monitor of the layout of now (RANDR 1.5 monitors, or Xinerama's heads
 * where Xinerama joins several screens, or else the screen), for a first
 * open beside the main window and for a geometry kept from a layout that
 * is gone (a monitor unplugged since). C99, and C++ too; it asks the
 * server at each call, which an example's rare opens can afford.
 * Link with pkg-config xrandr xinerama (CMake: X11::Xrandr X11::Xinerama). */
#ifndef KIV_EXAMPLE_MONITORS_H
#define KIV_EXAMPLE_MONITORS_H

#include <X11/Intrinsic.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

/* Moves (*x, *y) so that a width by height window there lies wholly on the
 * monitor that holds (refX, refY), or the nearest one (as far as it fits). */
static void ExampleKeepOnMonitor(Widget w, int refX, int refY, Position* x, Position* y, int width,
                                 int height) {
    Display* dpy = XtDisplay(w);
    Screen* screen = XtScreen(w);
    int mx = 0, my = 0, mw = WidthOfScreen(screen), mh = HeightOfScreen(screen);
    int count = 0, i, events, errors, major = 0, minor = 0;
    long best = -1;
    XineramaScreenInfo* heads = NULL;
    XRRMonitorInfo* monitors = NULL;
    if (XineramaQueryExtension(dpy, &events, &errors) && XineramaIsActive(dpy))
        heads = XineramaQueryScreens(dpy, &count);
    if (heads == NULL && XRRQueryExtension(dpy, &events, &errors) &&
        XRRQueryVersion(dpy, &major, &minor) && (major > 1 || minor >= 5))
        monitors = XRRGetMonitors(dpy, RootWindowOfScreen(screen), True, &count);
    for (i = 0; i < count; ++i) {
        const int ax = heads ? heads[i].x_org : monitors[i].x;
        const int ay = heads ? heads[i].y_org : monitors[i].y;
        const int aw = heads ? heads[i].width : monitors[i].width;
        const int ah = heads ? heads[i].height : monitors[i].height;
        /* The distance from the point to the monitor: 0 inside it. */
        const long dx = refX < ax ? ax - refX : refX >= ax + aw ? refX - (ax + aw - 1) : 0;
        const long dy = refY < ay ? ay - refY : refY >= ay + ah ? refY - (ay + ah - 1) : 0;
        if (aw > 0 && ah > 0 && (best < 0 || dx * dx + dy * dy < best)) {
            best = dx * dx + dy * dy;
            mx = ax, my = ay, mw = aw, mh = ah;
        }
    }
    if (heads != NULL) XFree(heads);
    if (monitors != NULL) XRRFreeMonitors(monitors);
    if (*x > mx + mw - width) *x = (Position)(mx + mw - width);
    if (*y > my + mh - height) *y = (Position)(my + mh - height);
    if (*x < mx) *x = (Position)mx;
    if (*y < my) *y = (Position)my;
}

#endif /* KIV_EXAMPLE_MONITORS_H */
