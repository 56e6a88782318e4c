// Internal: SDL's keys as the neutral key events of the window system's one key model.
#pragma once

#include "input/key_event.h"

namespace somnara::platform::display {

input::KeyEvent SdlKeyEvent(int sdlKey, int sdlModifiers);

} // namespace somnara::platform::display
