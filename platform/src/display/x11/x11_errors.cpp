// Xlib error handlers for the foreign-window backend's connection: protocol errors are kept for
// the backend to ask about, and a lost connection is noted without Xlib's text or its exit().
#include "display/x11/x11_errors.h"

#include <atomic>
#include <mutex>

namespace somnara::platform::display {
namespace {

struct Watched {
    std::mutex m; // guards the fields below; handlers run on whichever thread made the call
    Display* display = nullptr;
    int lastError = 0;
    bool installed = false;
    XErrorHandler previous = nullptr;
    XIOErrorHandler previousIo = nullptr;
};

Watched& W() {
    static auto* w = new Watched; // Xlib may call the handlers during exit
    return *w;
}

std::atomic<Display*> lostDisplay{nullptr}; // relaxed: only compared with a live pointer

int OnError(Display* display, XErrorEvent* error) {
    Watched& w = W();
    XErrorHandler previous;
    {
        std::lock_guard lk(w.m);
        if (display == w.display) {
            w.lastError = error->error_code;
            return 0;
        }
        previous = w.previous;
    }
    return previous ? previous(display, error) : 0;
}

// Xlib calls this first when the connection breaks; the default one prints a paragraph.
int OnIoError(Display* display) {
    Watched& w = W();
    XIOErrorHandler previous;
    {
        std::lock_guard lk(w.m);
        if (display == w.display) return 0;
        previous = w.previousIo;
    }
    return previous ? previous(display) : 0;
}

// Then this, in place of exit(): the call that failed returns, and the backend sees the loss.
void OnIoExit(Display* display, void*) {
    lostDisplay.store(display, std::memory_order_relaxed);
}

} // namespace

void WatchXErrors(Display* display) {
    Watched& w = W();
    {
        std::lock_guard lk(w.m);
        w.display = display;
        w.lastError = 0;
        if (!w.installed) {
            w.installed = true;
            w.previous = XSetErrorHandler(OnError);
            w.previousIo = XSetIOErrorHandler(OnIoError);
        }
    }
    XSetIOErrorExitHandler(display, OnIoExit, nullptr);
}

void UnwatchXErrors(Display* display) {
    Watched& w = W();
    std::lock_guard lk(w.m);
    if (w.display == display) w.display = nullptr;
}

bool XConnectionLost(Display* display) {
    return lostDisplay.load(std::memory_order_relaxed) == display;
}

int TakeXError(Display* display) {
    if (XConnectionLost(display)) return 0;
    XSync(display, False);
    Watched& w = W();
    std::lock_guard lk(w.m);
    int code = w.lastError;
    w.lastError = 0;
    return code;
}

} // namespace somnara::platform::display
