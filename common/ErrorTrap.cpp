// The error trap for the library's own requests at the ends of things (ErrorTrap.h).
#include "common/ErrorTrap.h"

namespace NKivX {

namespace {
// The innermost trap; traps nest as scopes do, on the one toolkit thread.
ErrorTrap* g_trap = nullptr;
}  // namespace

ErrorTrap::ErrorTrap(Display* display) : display_(display), outer_(g_trap) {
    // Errors of what was sent before go to the handler the host has now.
    XSync(display_, False);
    first_ = NextRequest(display_);
    previous_ = XSetErrorHandler(OnError);
    g_trap = this;
}

ErrorTrap::~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
    g_trap = outer_;
}

int ErrorTrap::OnError(Display* display, XErrorEvent* error) {
    ErrorTrap* trap = g_trap;
    if (trap != nullptr && display == trap->display_ && error->serial >= trap->first_) return 0;
    // Not ours: the handler the host had (Xlib's default one included).
    XErrorHandler previous = trap != nullptr ? trap->previous_ : nullptr;
    return previous != nullptr ? previous(display, error) : 0;
}

}  // namespace NKivX
