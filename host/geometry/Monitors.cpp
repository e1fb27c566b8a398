// The monitor layout (Monitors.h).
#include "host/geometry/Monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

namespace kivhost {

namespace {

// Keeps the monitor rectangles of one display's default screen in a single Layout and answers
// which of them a point or area belongs to. FollowMonitors fills it and hooks RANDR's events; on
// such an event Dispatch has Read rebuild the list before it calls `changed`, so the callback
// already finds the new monitors. The lookups go through MonitorsOf, which hands out a copy. Read
// never leaves the list empty, and MonitorFor relies on that.
struct Layout {
    Display* dpy = nullptr;
    int screen = 0;
    int rrEventBase = -1;  // -1: no RANDR
    std::vector<Area> monitors;
    void (*changed)(Display*) = nullptr;
};

Layout& Followed() {
    static Layout layout;
    return layout;
}

Area WholeScreen(Screen* screen) {
    return {0, 0, WidthOfScreen(screen), HeightOfScreen(screen)};
}

std::vector<Area> ReadXinerama(Display* dpy) {
    std::vector<Area> heads;
    int events = 0, errors = 0;
    if (!XineramaQueryExtension(dpy, &events, &errors) || !XineramaIsActive(dpy)) return heads;
    int count = 0;
    XineramaScreenInfo* info = XineramaQueryScreens(dpy, &count);
    for (int i = 0; i < count; ++i)
        heads.push_back({info[i].x_org, info[i].y_org, info[i].width, info[i].height});
    if (info != nullptr) XFree(info);
    return heads;
}

std::vector<Area> ReadRandrMonitors(Display* dpy, int screen) {
    std::vector<Area> monitors;
    int major = 0, minor = 0;
    // XRRGetMonitors needs RANDR 1.5: with 1.4, or with no RANDR, the list comes back empty and
    // Read keeps what Xinerama gave.
    if (Followed().rrEventBase < 0 || !XRRQueryVersion(dpy, &major, &minor) ||
        (major == 1 && minor < 5))
        return monitors;
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(dpy, RootWindow(dpy, screen), True, &count);
    for (int i = 0; i < count; ++i)
        if (info[i].width > 0 && info[i].height > 0)
            monitors.push_back({info[i].x, info[i].y, info[i].width, info[i].height});
    if (info != nullptr) XRRFreeMonitors(info);
    return monitors;
}

// The part of `m` on the screen: a monitor a client defined stays when the
// screen shrinks under it.
bool ClipToScreen(Area& m, const Area& screen) {
    // The far edges are taken before x and y are raised to 0: x -100 with width 500 gives right
    // 400, then x 0 and width 400. A monitor wholly outside ends with a size of 0 or less and is
    // refused.
    const int right = m.x + m.width < screen.width ? m.x + m.width : screen.width;
    const int bottom = m.y + m.height < screen.height ? m.y + m.height : screen.height;
    if (m.x < 0) m.x = 0;
    if (m.y < 0) m.y = 0;
    m.width = right - m.x;
    m.height = bottom - m.y;
    return m.width > 0 && m.height > 0;
}

void Read(Layout& layout) {
    const Area screen = WholeScreen(ScreenOfDisplay(layout.dpy, layout.screen));
    std::vector<Area> monitors = ReadXinerama(layout.dpy);
    // Two or more Xinerama heads are taken as they are; a single head gives way to RANDR's
    // monitors, if there are any.
    if (monitors.size() < 2) {
        std::vector<Area> randr = ReadRandrMonitors(layout.dpy, layout.screen);
        if (!randr.empty()) monitors = randr;
    }
    layout.monitors.clear();
    for (Area m : monitors)
        if (ClipToScreen(m, screen)) layout.monitors.push_back(m);
    if (layout.monitors.empty()) layout.monitors.push_back(screen);
}

// RANDR's events reach no widget: they are taken before Xt dispatches.
XtEventDispatchProc g_previous[2];

Boolean Dispatch(XEvent* event) {
    Layout& layout = Followed();
    const int kind = event->type - layout.rrEventBase;
    if (event->xany.display != layout.dpy || kind < 0 || kind > 1)
        return g_previous[kind < 0 || kind > 1 ? 0 : kind](event);
    // Must come before Read, which clips to Xlib's screen size: a stale size would cut the new
    // monitors to the old screen.
    XRRUpdateConfiguration(event);
    Read(layout);
    if (layout.changed != nullptr) layout.changed(layout.dpy);
    return True;
}

// The squared gap between the nearest edges, 0 where the areas touch or overlap. Gaps of 30 across
// and 40 down give 900 + 1600 = 2500.
int Distance(const Area& a, const Area& b) {
    const int dx = b.x > a.x + a.width   ? b.x - (a.x + a.width)
                   : a.x > b.x + b.width ? a.x - (b.x + b.width)
                                         : 0;
    const int dy = b.y > a.y + a.height   ? b.y - (a.y + a.height)
                   : a.y > b.y + b.height ? a.y - (b.y + b.height)
                                          : 0;
    return dx * dx + dy * dy;
}

}  // namespace

void FollowMonitors(Display* dpy, void (*changed)(Display* dpy)) {
    Layout& layout = Followed();
    // A later call changes nothing, not even the callback.
    if (layout.dpy != nullptr) return;
    layout.dpy = dpy;
    layout.screen = DefaultScreen(dpy);
    layout.changed = changed;
    int errors = 0;
    if (XRRQueryExtension(dpy, &layout.rrEventBase, &errors)) {
        XRRSelectInput(
            dpy, RootWindow(dpy, layout.screen),
            RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
        g_previous[0] =
            XtSetEventDispatcher(dpy, layout.rrEventBase + RRScreenChangeNotify, Dispatch);
        g_previous[1] = XtSetEventDispatcher(dpy, layout.rrEventBase + RRNotify, Dispatch);
    } else {
        layout.rrEventBase = -1;
    }
    Read(layout);
}

std::vector<Area> MonitorsOf(Screen* screen) {
    const Layout& layout = Followed();
    // Until FollowMonitors has run, `dpy` is null and this first test keeps ScreenOfDisplay from
    // being reached with it.
    if (layout.dpy == DisplayOfScreen(screen) &&
        ScreenOfDisplay(layout.dpy, layout.screen) == screen)
        return layout.monitors;
    return {WholeScreen(screen)};
}

Area MonitorAt(Screen* screen, int x, int y) {
    return MonitorFor(screen, {x, y, 1, 1});
}

Area MonitorFor(Screen* screen, const Area& area) {
    const std::vector<Area> monitors = MonitorsOf(screen);
    const Area* best = &monitors.front();
    // Below any real overlap, so the first monitor is always taken. Distance decides only while
    // nothing overlaps; equal overlaps keep the earlier monitor.
    long bestOverlap = -1;
    int bestDistance = 0;
    for (const Area& m : monitors) {
        const long overlap = m.Overlap(area);
        const int distance = Distance(m, area);
        if (overlap > bestOverlap ||
            (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
            best = &m;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    return *best;
}

}  // namespace kivhost
