// Internal: pictures of what the display shows, composed from the windows' surfaces.
#pragma once

#include <cstdint>
#include <vector>

#include "os2/types.h"

namespace somnara::platform::picture {

// The desktop as the user sees it: every showing top-level window composed in z-order over
// black, XRGB pixels, row 0 at the top.
std::vector<uint32_t> CompositeDesktop(LONG& width, LONG& height);

// Writes the window's pixels as an RGB PNG, drawn fresh first when it is hosted (a top-level
// window: the whole of it; a child: its part of the top-level surface). Any thread but the display
// thread's drawers. False, with a line on standard error, when it cannot be written.
bool RenderWindowToPng(HWND hwnd, const char* path);

} // namespace somnara::platform::picture
