// Internal: the visible region of a window, in the window's own coordinates.
#pragma once

#include <vector>

#include "window/window_system.h"

namespace somnara::platform::window {

// The window's rectangle, clipped by its ancestors and the desktop, less every showing window of
// this process above it (siblings above it and above each of its ancestors, and its own children
// when it has WS_CLIPCHILDREN), banded. Empty when it or an ancestor is hidden or minimised.
// Caller holds the window lock.
std::vector<RECTL> VisibleRegionLocked(const Window& w);

} // namespace somnara::platform::window
