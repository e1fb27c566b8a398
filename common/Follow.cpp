// Following the host's widgets and displays for the library's owners (Follow.h).
#include "common/Follow.h"

#include <new>

#include <X11/IntrinsicP.h>  // being_destroyed
#include <X11/StringDefs.h>

namespace NKivFollow {

namespace {

struct Follow {
    void* owner;
    Widget widget;  // null for a display-only follow
    Display* display;
    EndFn fn;
    Follow* next;
    bool remember;  // kept in the gone list once destroyed
};

// Widgets seen destroyed, until a widget is created at the same address
// (Xt's create hook) or their display closes; newest first, at most
// kMaxGone of them.
struct Gone {
    Widget widget;
    Display* display;
    Gone* next;
};
constexpr int kMaxGone = 64;

struct WatchedDisplay {
    Display* display;
    WatchedDisplay* next;
    // Xt's create hook, which costs every widget creation on the display a
    // call, is on only while a widget of the display is remembered gone.
    bool createHooked;
};

// In the order of following, so that owners hear of a closing display in
// the order they came to it (the dialog before the pixmaps it used).
Follow* g_follows = nullptr;
WatchedDisplay* g_displays = nullptr;
Gone* g_gone = nullptr;

void OnWidgetDestroyed(Widget widget, XtPointer clientData, XtPointer callData);
void OnDisplayClosing(Widget hooks, XtPointer clientData, XtPointer callData);
void OnWidgetCreated(Widget hooks, XtPointer clientData, XtPointer callData);

// Puts each watched display's create hook on or off as its gone entries say.
void SyncCreateHooks() {
    for (WatchedDisplay* w = g_displays; w != nullptr; w = w->next) {
        bool needed = false;
        for (const Gone* g = g_gone; g != nullptr && !needed; g = g->next)
            needed = g->display == w->display;
        if (needed == w->createHooked) continue;
        Widget hooks = XtHooksOfDisplay(w->display);
        if (needed)
            XtAddCallback(hooks, XtNcreateHook, OnWidgetCreated, nullptr);
        else
            XtRemoveCallback(hooks, XtNcreateHook, OnWidgetCreated, nullptr);
        w->createHooked = needed;
    }
}

// Drops the gone entries that `pick` names.
template <typename Pick>
void ForgetGone(Pick pick) {
    bool dropped = false;
    for (Gone** link = &g_gone; *link != nullptr;) {
        if (!pick(**link)) {
            link = &(*link)->next;
            continue;
        }
        Gone* gone = *link;
        *link = gone->next;
        delete gone;
        dropped = true;
    }
    if (dropped) SyncCreateHooks();
}

void RememberGoneOn(Widget widget, Display* display) {
    for (const Gone* g = g_gone; g != nullptr; g = g->next)
        if (g->widget == widget) return;
    auto* gone = new (std::nothrow) Gone{widget, display, g_gone};
    if (gone == nullptr) return;  // out of memory: as before, unknown
    g_gone = gone;
    int kept = 0;
    ForgetGone([&kept](const Gone&) { return ++kept > kMaxGone; });
    SyncCreateHooks();
}

void ReleaseIfUnfollowed(Display* display);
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
    auto* watch = new (std::nothrow) WatchedDisplay{display, g_displays, false};
    if (watch == nullptr) return false;
    g_displays = watch;
    XtAddCallback(XtHooksOfDisplay(display), XtNdestroyCallback, OnDisplayClosing, nullptr);
    return true;
}

// Whether anything is followed, or remembered gone, on `display`.
bool IsWatched(Display* display) {
    for (Follow* f = g_follows; f != nullptr; f = f->next)
        if (f->display == display) return true;
    for (Gone* g = g_gone; g != nullptr; g = g->next)
        if (g->display == display) return true;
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
    Widget hooks = XtHooksOfDisplay(display);
    XtRemoveCallback(hooks, XtNdestroyCallback, OnDisplayClosing, nullptr);
    if (watch->createHooked) XtRemoveCallback(hooks, XtNcreateHook, OnWidgetCreated, nullptr);
    delete watch;
}

bool Add(void* owner, Widget widget, Display* display, EndFn fn, bool remember) {
    if (Find(owner, widget, display) != nullptr) return true;
    if (!Watch(display)) return false;
    auto* follow = new (std::nothrow) Follow{owner, widget, display, fn, nullptr, remember};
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
    if (follow->remember) RememberGoneOn(follow->widget, display);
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
    ForgetGone([display](const Gone& g) { return g.display == display; });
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

// A widget made at the address of one seen gone is no longer gone.
void OnWidgetCreated(Widget /*hooks*/, XtPointer /*clientData*/, XtPointer callData) {
    Widget created = static_cast<XtCreateHookData>(callData)->widget;
    ForgetGone([created](const Gone& g) { return g.widget == created; });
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
    return Add(owner, widget, XtDisplayOfObject(widget), fn, false);
}

bool FollowParent(void* owner, Widget widget, EndFn fn) {
    if (widget == nullptr) return false;
    ForgetGone([widget](const Gone& g) { return g.widget == widget; });
    return Add(owner, widget, XtDisplayOfObject(widget), fn, true);
}

void RememberGone(Widget widget) {
    if (widget == nullptr) return;
    Display* display = XtDisplayOfObject(widget);
    if (Watch(display)) RememberGoneOn(widget, display);
}

bool IsGone(Widget widget) {
    for (Gone* g = g_gone; g != nullptr; g = g->next)
        if (g->widget == widget) return true;
    return false;
}

bool BeingDestroyed(Widget widget) {
    for (Widget w = widget; w != nullptr; w = XtParent(w))
        if (w->core.being_destroyed) return true;
    return false;
}

bool FollowDisplay(void* owner, Display* display, EndFn fn) {
    if (display == nullptr) return false;
    return Add(owner, nullptr, display, fn, false);
}

void Unfollow(void* owner) {
    RemoveWhere(owner, nullptr);
}

void UnfollowDisplay(void* owner, Display* display) {
    if (display != nullptr) RemoveWhere(owner, display);
}

void UnfollowAll() {
    ForgetGone([](const Gone&) { return true; });
    while (g_follows != nullptr) {
        Follow* follow = g_follows;
        Display* display = follow->display;
        Remove(&g_follows, false);
        delete follow;
        ReleaseIfUnfollowed(display);
    }
    // Displays watched for gone widgets alone.
    while (g_displays != nullptr) ReleaseIfUnfollowed(g_displays->display);
}

}  // namespace NKivFollow
