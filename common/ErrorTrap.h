// Requests of the library's own whose errors the host must not see: cells
// given back to a colormap the host may have freed meanwhile (X lets it).
// While a trap is set, errors of requests sent under it go nowhere; errors
// of earlier requests, and of other displays, still reach the host's
// handler. Setting and lifting a trap each cost a round trip, so traps are
// for the ends of things, never for the way to a painted dialog.
#ifndef KIVCOLORSRVC_ERRORTRAP_H
#define KIVCOLORSRVC_ERRORTRAP_H

#include <X11/Xlib.h>

namespace NKivX {

class ErrorTrap {
  public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

  private:
    Display* display_;
    XErrorHandler previous_;
    ErrorTrap* outer_;
    unsigned long first_;  // serial of the first request under the trap

    static int OnError(Display* display, XErrorEvent* error);
};

}  // namespace NKivX

#endif  // KIVCOLORSRVC_ERRORTRAP_H
