// X errors about windows already gone, let pass on SDL's connection.
#include "display/sdl/gone_window_errors.h"

#include <atomic>

namespace somnara::platform::display {
namespace {

// Relaxed: set on the display thread before the requests whose errors the handler sees.
std::atomic<Display*> watched{nullptr};
std::atomic<XErrorHandler> previous{nullptr};

int OnError(Display* display, XErrorEvent* error) {
    if (display == watched.load(std::memory_order_relaxed) && error->error_code == BadWindow)
        return 0;
    const XErrorHandler next = previous.load(std::memory_order_relaxed);
    return next ? next(display, error) : 0;
}

} // namespace

void PassGoneWindowErrors(Display* display) {
    watched.store(display, std::memory_order_relaxed);
    // SDL puts its own handler back when it closes the display, so this runs for every opening.
    const XErrorHandler before = XSetErrorHandler(OnError);
    if (before != OnError) previous.store(before, std::memory_order_relaxed);
}

} // namespace somnara::platform::display
