// Internal: composing the desktop and its top-level windows into one frame, as every backend
// that shows a single picture does (the X window given to us, a Wayland output's buffer) and as
// the desktop's screenshot does.
#pragma once

#include <cstdint>
#include <vector>

#include "display/backend.h"

namespace somnara::platform::display {

// A frame of 32-bit XRGB pixels, row 0 at the top, the desktop's size.
struct FramePixels {
    uint32_t* pixels = nullptr;
    LONG pitch = 0; // pixels per row
    LONG width = 0, height = 0;
};

enum class ComposeFor {
    Screen, // the frame is shown: what changed in each surface is taken, the frame holds it all
    Picture // a picture of the desktop: the surfaces' changes stay for the screen
};

// The top-level windows of the window system as the display sees them, topmost first.
std::vector<TopLevelView> CollectViews();

// Whether the window covers the whole frame.
bool CoversFrame(const TopLevelView& view, const FramePixels& frame);

// The topmost showing window when it lies exactly over a desktop of width x height, else null:
// the one window whose blits may go straight into the buffers a backend shows (direct_frames.h).
const TopLevelView* SoleWindow(const std::vector<TopLevelView>& views, LONG width, LONG height);

// Copies the surface's own pixels (its width x height) into a frame buffer of pitch pixels per
// row: a backend's buffer takes up a surface that was painted rather than blitted. Lock held.
void CopySurfacePixels(const WindowSurface& surface, uint32_t* pixels, LONG pitch);

// The showing windows of views (topmost first) drawn bottom first, from the lowest one that
// covers the whole frame, over black when none does.
void ComposeDesktop(const std::vector<TopLevelView>& views, const FramePixels& frame,
                    ComposeFor purpose);

} // namespace somnara::platform::display
