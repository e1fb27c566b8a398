// The monitors of the program's screen as they are now: RANDR 1.5's
// monitors, or Xinerama's heads where Xinerama joins several screens (the
// server's RANDR then describes the first alone), or else the screen. Read
// at the start and again when RANDR reports a change (a monitor unplugged,
// a laptop undocked), with Xlib's record of the screen's size updated from
// the same event, so that placing the dialog asks the server nothing.
#ifndef KIV_HOST_GEOMETRY_MONITORS_H
#define KIV_HOST_GEOMETRY_MONITORS_H

#include <vector>

#include <X11/Intrinsic.h>

namespace kivhost {

struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(const Area& o) const {
        return o.x >= x && o.y >= y && o.x + o.width <= x + width && o.y + o.height <= y + height;
    }
    // The pixels `o` shares with this area.
    long Overlap(const Area& o) const {
        const int left = x > o.x ? x : o.x;
        const int right = x + width < o.x + o.width ? x + width : o.x + o.width;
        const int top = y > o.y ? y : o.y;
        const int bottom = y + height < o.y + o.height ? y + height : o.y + o.height;
        return right > left && bottom > top ? static_cast<long>(right - left) * (bottom - top) : 0;
    }
};

// Reads the layout of `dpy`'s default screen and follows it from then on;
// `changed` is called after each change is read (nullptr: nothing).
void FollowMonitors(Display* dpy, void (*changed)(Display* dpy));

// The monitors of `screen` now, at least one. A screen not followed is one
// monitor.
std::vector<Area> MonitorsOf(Screen* screen);

// The monitor that holds the point, else the nearest one.
Area MonitorAt(Screen* screen, int x, int y);

// The monitor `area` overlaps most, else the nearest one.
Area MonitorFor(Screen* screen, const Area& area);

}  // namespace kivhost

#endif  // KIV_HOST_GEOMETRY_MONITORS_H
