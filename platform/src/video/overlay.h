// Internal: the text laid over a saver's picture on screen (the frame rate, a passing caption),
// drawn onto the window's pixels after each blit, never into the image buffer, so recordings
// never hold it.
#pragma once

#include "somnara/video.h"

namespace somnara::platform::video {

// Counts the blit as a shown frame and draws whatever text is due over the surface; true when it
// drew any.
bool DrawOverlay(const BlitSurface& surface);
// True while there is text to lay over the picture (the frame rate, or a caption not yet gone).
bool OverlayWanted();

} // namespace somnara::platform::video
