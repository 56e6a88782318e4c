// Internal: the pixel surface of every top-level window. A surface is 32-bit XRGB, row 0 at the
// top, the window's size; it is made (black) when first asked for and remade when the window's size
// changed. Painting, blits, the display and screenshots all work on these.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "os2/types.h"

namespace somnara::platform::display {

struct WindowSurface {
    std::mutex m; // guards everything below
    std::condition_variable cv;
    std::vector<uint32_t> pixels;
    LONG width = 0, height = 0;
    bool framePending = false; // handed to the display, not yet shown
    uint64_t version = 0;      // bumped by every change of the pixels
};

// The surface of a top-level window, sized to it. Null when hwnd is no top-level window.
// Takes the window lock; call without holding the surface's own lock.
std::shared_ptr<WindowSurface> SurfaceOf(HWND topLevel);
// The surface as it stands, without resizing; null when there is none yet.
std::shared_ptr<WindowSurface> ExistingSurfaceOf(HWND topLevel);
// Drops surfaces of windows that are no longer top-level windows.
void PruneSurfaces();

} // namespace somnara::platform::display
