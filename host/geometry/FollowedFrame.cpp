// The followed outlines (FollowedFrame.h): a record per shell, fed by an
// event handler on the shell and by dispatchers in front of Xt's for the
// frame windows' structure events.
#include "host/geometry/FollowedFrame.h"

#include <X11/StringDefs.h>

#include <vector>

namespace kivhost {

namespace {

struct Followed {
    Widget shell = nullptr;
    Window frame = None;  // the root's child holding the shell, when not the shell
    Outline outline;
    bool known = false;
    XtWorkProcId pendingRead = 0;
};

std::vector<Followed>& All() {
    static std::vector<Followed> all;
    return all;
}

Followed* Find(Widget shell) {
    for (Followed& f : All())
        if (f.shell == shell) return &f;
    return nullptr;
}

Followed* FindFrame(Display* dpy, Window frame) {
    for (Followed& f : All())
        if (f.frame == frame && f.frame != None && XtDisplay(f.shell) == dpy) return &f;
    return nullptr;
}

void Note(Followed& f, const Outline& outline) {
    f.outline = outline;
    f.known = true;
}

// The one read: the window tree from the shell up, the frame's structure
// events asked for (FrameOutline).
void Read(Followed& f) {
    Outline outline;
    Window frame = None;
    if (!FrameOutline(XtDisplay(f.shell), XtWindow(f.shell), outline, &frame)) return;
    f.frame = frame;
    Note(f, outline);
}

// The read waits until the program is idle: after a map or a reparent
// there are exposures to draw first, and the read would hold them up.
Boolean ReadWhenIdle(XtPointer data) {
    Followed* f = Find(static_cast<Widget>(data));
    if (f != nullptr) {
        f->pendingRead = 0;
        if (XtIsRealized(f->shell)) Read(*f);
    }
    return True;
}

void ScheduleRead(Followed& f) {
    if (f.pendingRead == 0)
        f.pendingRead =
            XtAppAddWorkProc(XtWidgetToApplicationContext(f.shell), ReadWhenIdle, f.shell);
}

void FromConfigure(Followed& f, const XConfigureEvent& e, bool framed) {
    Outline outline;
    outline.x = e.x;
    outline.y = e.y;
    outline.border = e.border_width;
    outline.width = e.width + 2 * e.border_width;
    outline.height = e.height + 2 * e.border_width;
    outline.framed = framed;
    Note(f, outline);
}

void OnShellEvent(Widget shell, XtPointer, XEvent* event, Boolean*) {
    Followed* f = Find(shell);
    if (f == nullptr) return;
    switch (event->type) {
        case ReparentNotify:
            // Framed anew, or let go: the frame is not the one followed.
            f->frame = None;
            f->known = false;
            ScheduleRead(*f);
            break;
        case ConfigureNotify:
            // Unframed, the shell is its own outline (a child of the root).
            if (f->frame == None) FromConfigure(*f, event->xconfigure, false);
            break;
        default:
            break;
    }
}

// In front of Xt's dispatcher for the structure events: those of a frame
// followed here are taken, all others passed on.
XtEventDispatchProc g_previous[LASTEvent];

Boolean Dispatch(XEvent* event) {
    Followed* f = FindFrame(event->xany.display, event->xany.window);
    if (f == nullptr) return g_previous[event->type](event);
    // Only the server's own: a window manager may send its own (fvwm sends
    // configure events naming its frame at the client's place).
    if (event->xany.send_event) return True;
    switch (event->type) {
        case ConfigureNotify:
            FromConfigure(*f, event->xconfigure, true);
            break;
        case ReparentNotify:  // a window manager with a virtual root
            f->known = false;
            ScheduleRead(*f);
            break;
        case DestroyNotify:
            f->frame = None;
            f->known = false;
            break;
        default:
            break;
    }
    return True;
}

void InstallDispatchers(Display* dpy) {
    static std::vector<Display*> installed;
    for (Display* d : installed)
        if (d == dpy) return;
    installed.push_back(dpy);
    for (int type : {ConfigureNotify, ReparentNotify, DestroyNotify, MapNotify, UnmapNotify,
                     GravityNotify, CirculateNotify}) {
        XtEventDispatchProc previous = XtSetEventDispatcher(dpy, type, Dispatch);
        if (g_previous[type] == nullptr) g_previous[type] = previous;
    }
}

void OnDestroyed(Widget shell, XtPointer, XtPointer) {
    std::vector<Followed>& all = All();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->shell != shell) continue;
        if (it->pendingRead != 0) XtRemoveWorkProc(it->pendingRead);
        all.erase(it);
        return;
    }
}

}  // namespace

void FollowFrame(Widget shell, bool readNow) {
    if (Find(shell) != nullptr) return;
    InstallDispatchers(XtDisplay(shell));
    Followed f;
    f.shell = shell;
    All().push_back(f);
    XtAddEventHandler(shell, StructureNotifyMask, False, OnShellEvent, nullptr);
    XtAddCallback(shell, XtNdestroyCallback, OnDestroyed, nullptr);
    if (readNow && XtIsRealized(shell)) ScheduleRead(All().back());
}

bool FollowedOutline(Widget shell, Outline& out) {
    Followed* f = Find(shell);
    if (f == nullptr) return false;
    // Asked before the idle read came (a busy program): it is made now.
    if (f->pendingRead != 0) {
        XtRemoveWorkProc(f->pendingRead);
        f->pendingRead = 0;
        if (XtIsRealized(shell)) Read(*f);
    }
    if (!f->known) return false;
    out = f->outline;
    return true;
}

}  // namespace kivhost
