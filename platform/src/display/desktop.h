// Internal contract between the window system's display and the other platform areas: what the
// desktop is (its size in pixels and its colour depth in bits per pixel).
#pragma once

#include "os2/types.h"

namespace somnara::platform::display {

// Bits per pixel of the desktop the windows are shown on (the off-screen desktop's --depth).
int DesktopDepth();
// The desktop's size in pixels.
void DesktopSize(LONG& width, LONG& height);

} // namespace somnara::platform::display
