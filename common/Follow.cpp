#include "common/Follow.h"

#include <new>

#include <X11/StringDefs.h>

namespace NKivFollow {

namespace {

struct Follow {
    void* owner;
    Widget widget;  // null for a display-only follow
    Display* display;
    EndFn fn;
    Follow* next;
};

struct WatchedDisplay {
    Display* display;
    WatchedDisplay* next;
};

// In the order of following, so that owners hear of a closing display in
// the order they came to it (the dialog before the pixmaps it used).
Follow* g_follows = nullptr;
WatchedDisplay* g_displays = nullptr;

void OnWidgetDestroyed(Widget widget, XtPointer clientData, XtPointer callData);
void OnDisplayClosing(Widget hooks, XtPointer clientData, XtPointer callData);

Follow** FindLink(Follow* follow) {
    for (Follow** link = &g_follows; *link != nullptr; link = &(*link)->next)
        if (*link == follow) return link;
    return nullptr;
}

Follow* Find(void* owner, Widget widget, Display* display) {
    for (Follow* f = g_follows; f != nullptr; f = f->next)
        if (f->owner == owner && f->widget == widget && f->display == display) return f;
    return nullptr;
}

WatchedDisplay** FindWatch(Display* display) {
    for (WatchedDisplay** link = &g_displays; *link != nullptr; link = &(*link)->next)
        if ((*link)->display == display) return link;
    return nullptr;
}

bool Watch(Display* display) {
    if (FindWatch(display) != nullptr) return true;
    auto* watch = new (std::nothrow) WatchedDisplay{display, g_displays};
    if (watch == nullptr) return false;
    g_displays = watch;
    XtAddCallback(XtHooksOfDisplay(display), XtNdestroyCallback, OnDisplayClosing, nullptr);
    return true;
}

// Whether anything is followed on `display`.
bool IsWatched(Display* display) {
    for (Follow* f = g_follows; f != nullptr; f = f->next)
        if (f->display == display) return true;
    return false;
}

// A display nobody follows any more is let go; one that is closing was let
// go already (its hook object and callback list go with it).
void ReleaseIfUnfollowed(Display* display) {
    if (IsWatched(display)) return;
    WatchedDisplay** link = FindWatch(display);
    if (link == nullptr) return;
    WatchedDisplay* watch = *link;
    *link = watch->next;
    XtRemoveCallback(XtHooksOfDisplay(display), XtNdestroyCallback, OnDisplayClosing, nullptr);
    delete watch;
}

bool Add(void* owner, Widget widget, Display* display, EndFn fn) {
    if (Find(owner, widget, display) != nullptr) return true;
    if (!Watch(display)) return false;
    auto* follow = new (std::nothrow) Follow{owner, widget, display, fn, nullptr};
    if (follow == nullptr) {
        ReleaseIfUnfollowed(display);
        return false;
    }
    Follow** tail = &g_follows;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = follow;
    if (widget != nullptr) XtAddCallback(widget, XtNdestroyCallback, OnWidgetDestroyed, follow);
    return true;
}

// Unlinks `follow`; a widget's callback is taken off unless Xt is calling it.
void Remove(Follow** link, bool widgetCallbackRuns) {
    Follow* follow = *link;
    *link = follow->next;
    if (follow->widget != nullptr && !widgetCallbackRuns)
        XtRemoveCallback(follow->widget, XtNdestroyCallback, OnWidgetDestroyed, follow);
}

void OnWidgetDestroyed(Widget /*widget*/, XtPointer clientData, XtPointer /*callData*/) {
    Follow** link = FindLink(static_cast<Follow*>(clientData));
    if (link == nullptr) return;  // ended by an earlier callback of the same list
    Follow* follow = *link;
    Remove(link, true);
    Display* display = follow->display;
    follow->fn(follow->owner, Ending::kWidgetDestroyed, display);
    delete follow;
    ReleaseIfUnfollowed(display);
}

void OnDisplayClosing(Widget hooks, XtPointer /*clientData*/, XtPointer /*callData*/) {
    Display* display = XtDisplayOfObject(hooks);
    WatchedDisplay** watchLink = FindWatch(display);
    if (watchLink == nullptr) return;
    WatchedDisplay* watch = *watchLink;
    *watchLink = watch->next;
    delete watch;
    // One at a time, looked up afresh: an owner told may end other follows.
    for (;;) {
        Follow** link = &g_follows;
        while (*link != nullptr && (*link)->display != display) link = &(*link)->next;
        if (*link == nullptr) break;
        Follow* follow = *link;
        // The widget outlives its display in memory; its callback goes so
        // that a later destruction never reaches this follow.
        Remove(link, false);
        follow->fn(follow->owner, Ending::kDisplayClosing, display);
        delete follow;
    }
}

void RemoveWhere(void* owner, Display* display) {
    Follow** link = &g_follows;
    while (*link != nullptr) {
        Follow* follow = *link;
        if (follow->owner != owner || (display != nullptr && follow->display != display)) {
            link = &follow->next;
            continue;
        }
        Display* from = follow->display;
        Remove(link, false);
        delete follow;
        ReleaseIfUnfollowed(from);
    }
}

}  // namespace

bool FollowWidget(void* owner, Widget widget, EndFn fn) {
    if (widget == nullptr) return false;
    return Add(owner, widget, XtDisplayOfObject(widget), fn);
}

bool FollowDisplay(void* owner, Display* display, EndFn fn) {
    if (display == nullptr) return false;
    return Add(owner, nullptr, display, fn);
}

void Unfollow(void* owner) {
    RemoveWhere(owner, nullptr);
}

void UnfollowDisplay(void* owner, Display* display) {
    if (display != nullptr) RemoveWhere(owner, display);
}

void UnfollowAll() {
    while (g_follows != nullptr) {
        Follow* follow = g_follows;
        Display* display = follow->display;
        Remove(&g_follows, false);
        delete follow;
        ReleaseIfUnfollowed(display);
    }
}

}  // namespace NKivFollow
