// Internal: the top-level window that takes every key of the display (HoldKeyboard), for the
// display thread to read when it collects the windows.
#pragma once

#include "os2/types.h"

namespace somnara::platform::display {

// The window HoldKeyboard named, 0 for none.
HWND KeyboardHolder();

} // namespace somnara::platform::display
