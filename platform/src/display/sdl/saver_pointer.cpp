// A blank X cursor on the saver's windows.
#include "display/sdl/saver_pointer.h"

#include <SDL_syswm.h>

namespace somnara::platform::display {

void SaverPointer::HideOver(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    if (display_ != display) {
        Release();
        static const char kNoBits[1] = {0};
        const Pixmap nothing = XCreateBitmapFromData(display, info.info.x11.window, kNoBits, 1, 1);
        if (nothing == None) return;
        XColor black{};
        blank_ = XCreatePixmapCursor(display, nothing, nothing, &black, &black, 0, 0);
        XFreePixmap(display, nothing);
        display_ = display;
    }
    XDefineCursor(display, info.info.x11.window, blank_);
    XFlush(display); // a frame that changed nothing sends nothing else that would flush it
}

void SaverPointer::Release() {
    if (display_ && blank_) XFreeCursor(static_cast<Display*>(display_), blank_);
    display_ = nullptr;
    blank_ = 0;
}

} // namespace somnara::platform::display
