// The X keyboard taken for one of our windows.
#include "display/sdl/keyboard_grab.h"

#include <SDL_syswm.h>

namespace somnara::platform::display {

bool KeyboardGrab::TakeFor(SDL_Window* window) {
    if (window_ != window) Release();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    // owner_events False: every key is reported to this window, also while the focus is on
    // another of ours, which may be gone by the time SDL reads its events.
    if (XGrabKeyboard(display, info.info.x11.window, False, GrabModeAsync, GrabModeAsync,
                      CurrentTime) != GrabSuccess)
        return false;
    window_ = window;
    display_ = display;
    return true;
}

void KeyboardGrab::Release() {
    if (!window_) return;
    XUngrabKeyboard(static_cast<Display*>(display_), CurrentTime);
    XFlush(static_cast<Display*>(display_));
    window_ = nullptr;
    display_ = nullptr;
}

} // namespace somnara::platform::display
