// What the library keeps on the host's widgets and displays is followed
// here: an owner (the dialog object, the service, a swatch button, the
// module, the swatch keeper) follows a widget or a display and is told once
// when it ends, so that it never touches a widget the host destroyed or a
// display the host closed.
//
// Xt calls a destroy callback list from a copy taken before the call, so a
// callback removed by an earlier one in the same list still runs. Hence one
// destroy callback per followed widget and one per watched display (on the
// display's Xt hook object, which Xt destroys first thing when it closes the
// display, while the display still works), each looked up again in the
// registry before anything is told. Plain zero-initialised data: no static
// constructor or destructor of its own.
#ifndef KIVCOLORSRVC_FOLLOW_H
#define KIVCOLORSRVC_FOLLOW_H

#include <X11/Intrinsic.h>

namespace NKivFollow {

enum class Ending {
    kWidgetDestroyed,  // Xt is destroying the widget (its memory is still valid)
    kDisplayClosing,   // the display is closing; it still works during the call
};

// Told once, after the follow was removed. `display` is the followed
// display, or the followed widget's.
using EndFn = void (*)(void* owner, Ending ending, Display* display);

// Follows `widget` for `owner`: its destruction and its display's closing.
// One follow per owner and widget. false (nothing followed) out of memory.
bool FollowWidget(void* owner, Widget widget, EndFn fn);

// FollowWidget for a widget the host hands the library (a parent): once it
// is destroyed it is remembered as gone until a widget is created at its
// address (on a display the library watches) or its display closes, so
// that a pointer the library itself comes back to (the menu service asked
// again for the parent it gave before) is refused without being touched.
// Handing a widget over is the host's word that it lives: it is no longer
// taken for gone.
bool FollowParent(void* owner, Widget widget, EndFn fn);
// Remembers `widget`, which Xt is destroying, as gone as FollowParent does:
// for the host's widgets the library saw go without following them (those
// the dialog's shell goes down with).
void RememberGone(Widget widget);
// Whether `widget` is a parent seen destroyed (above); reads no memory of it.
bool IsGone(Widget widget);

// Whether Xt is destroying `widget` or an ancestor of it in the dispatch
// under way: it finishes at the dispatch's end, and until then the widget
// still looks whole.
bool BeingDestroyed(Widget widget);

// Follows the closing of `display` for `owner`, once per owner and display.
bool FollowDisplay(void* owner, Display* display, EndFn fn);

// Ends the owner's follows (on `display` only, for the second form) without
// telling it. A display that nobody follows any more is no longer watched.
void Unfollow(void* owner);
void UnfollowDisplay(void* owner, Display* display);

// Ends every follow and watch: when the library leaves the process, none of
// its callbacks may stay on a host's widget or display.
void UnfollowAll();

}  // namespace NKivFollow

#endif  // KIVCOLORSRVC_FOLLOW_H
