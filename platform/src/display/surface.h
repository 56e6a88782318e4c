// Internal contract between the window system's display and the video-blit library: where a blit's
// pixels go. Each window shown on the desktop has a 32-bit XRGB pixel surface of its own size; the
// display thread shows it (a real SDL window on screen, or the off-screen desktop).
#pragma once

#include <cstdint>
#include <vector>

#include "display/blit_place.h"
#include "display/changed_area.h"

#include "os2/types.h"

namespace somnara::platform::display {

struct SurfaceLock {
    uint32_t* pixels = nullptr; // XRGB, row 0 at the top of the window
    LONG pitch = 0;             // pixels per row
    LONG width = 0, height = 0; // the window's size
    HWND window = 0;            // 0: no window there; nothing was locked
    uint64_t surfaceSerial = 0; // which surface, and its version as it was locked: a blitter
    uint64_t version = 0;       // that finds both as it left them knows what the pixels hold
    // Set when pixels is one of the buffers a backend shows from (direct_frames.h): what this
    // buffer lacks of the latest frame, to be drawn besides what changed since. The buffers
    // alternate, so pixels is no mark of which surface this is.
    const ChangedArea* lacking = nullptr;
};

// Locks the surface of the top-level window of this process whose lower-left corner is at
// (screenX, screenY) in desktop coordinates (origin bottom left) and whose size is width x height,
// as place knows it (resolved anew when the rectangle or the layout changed since; see
// blit_place.h). On screen this waits while the display has still to show the surface's previous
// frame; a window the display is not showing (hidden, minimised, covered) keeps it waiting, and
// after a while it gives up: nothing is locked and the frame is not drawn. Off screen it paces
// frames to the rate the display was configured for, unless unpaced.
SurfaceLock LockSurface(BlitPlace& place, LONG screenX, LONG screenY, ULONG width, ULONG height);
// For a frame that has nowhere to go (no blitter, no window there): waits for the frame's turn at
// the display's rate all the same, so that a render loop never spins (not off screen unpaced).
void WaitForFrameTurn();
// Hands the surface this thread holds locked (if any) to the display thread to be shown. changed
// lists the rectangles of the locked window the frame changed (window pixels, row 0 at the top);
// null: anything may have changed.
void UnlockAndPresent(const std::vector<PixelRect>* changed);

} // namespace somnara::platform::display
