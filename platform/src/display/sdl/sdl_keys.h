// Internal: SDL's key codes in the window system's terms (virtual keys and characters).
#pragma once

#include "os2/types.h"

namespace somnara::platform::display {

struct KeyCode {
    USHORT virtualKey = 0; // VK_*, 0 for none
    USHORT character = 0;  // 0 for none
};

KeyCode TranslateSdlKey(int sdlKey, int sdlModifiers);

} // namespace somnara::platform::display
