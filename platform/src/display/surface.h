// Internal contract between the window system's display and the video-blit library: where a blit's
// pixels go. Each window shown on the desktop has a 32-bit XRGB pixel surface of its own size; the
// display thread shows it (a real SDL window on screen, or the off-screen desktop).
#pragma once

#include <cstdint>

#include "os2/types.h"

namespace somnara::platform::display {

struct SurfaceLock {
    uint32_t* pixels = nullptr; // XRGB, row 0 at the top of the window
    LONG pitch = 0;             // pixels per row
    LONG width = 0, height = 0; // the window's size
    HWND window = 0;            // 0: no window there; nothing was locked
};

// Locks the surface of the top-level window of this process whose lower-left corner is at
// (screenX, screenY) in desktop coordinates (origin bottom left) and whose size is width x height.
// On screen this waits while the display has still to show the surface's previous frame.
SurfaceLock LockSurfaceAt(LONG screenX, LONG screenY, ULONG width, ULONG height);
// Hands the surface to the display thread to be shown.
void UnlockAndPresent(const SurfaceLock& lock);

} // namespace somnara::platform::display
