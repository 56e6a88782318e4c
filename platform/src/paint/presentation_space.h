// Internal: presentation-space handles (HPS). A presentation space names the window it draws into.
#pragma once

#include "os2/types.h"

namespace somnara::platform::paint {

// The window of a presentation space; 0 for an unknown handle.
HWND WindowOfPS(HPS ps);

} // namespace somnara::platform::paint
