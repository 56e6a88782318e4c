// Internal: what the window system tells the display. All calls are cheap and never block on the
// display thread; they may be made with the window lock held.
#pragma once

#include <vector>

#include "os2/types.h"

namespace somnara::platform::display {

// Top-level windows were created, destroyed, moved, sized, shown, hidden or restacked.
void TopLevelsChanged();
// A surface was handed on with a new frame (UnlockAndPresent): show it.
void SurfaceChanged();

} // namespace somnara::platform::display
