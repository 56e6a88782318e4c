// SDL's key codes in the window system's terms.
#include "display/sdl/sdl_keys.h"

#include <SDL.h>

#include "os2/win.h"

namespace somnara::platform::display {

KeyCode TranslateSdlKey(int key, int mods) {
    bool shift = mods & KMOD_SHIFT;
    switch (key) {
    case SDLK_TAB:
        return {USHORT(shift ? VK_BACKTAB : VK_TAB), 0};
    case SDLK_RETURN:
        return {VK_NEWLINE, '\r'};
    case SDLK_KP_ENTER:
        return {VK_ENTER, '\r'};
    case SDLK_ESCAPE:
        return {VK_ESC, 0x1B};
    case SDLK_SPACE:
        return {VK_SPACE, ' '};
    case SDLK_LEFT:
        return {VK_LEFT, 0};
    case SDLK_RIGHT:
        return {VK_RIGHT, 0};
    case SDLK_UP:
        return {VK_UP, 0};
    case SDLK_DOWN:
        return {VK_DOWN, 0};
    default:
        break;
    }
    if (key >= 32 && key < 127) {
        int c = key;
        if (shift && c >= 'a' && c <= 'z') c -= 'a' - 'A';
        return {0, USHORT(c)};
    }
    return {};
}

} // namespace somnara::platform::display
