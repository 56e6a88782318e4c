// Internal: the text laid over a saver's picture on screen (the frame rate, a passing caption),
// drawn onto the window's pixels after each blit, never into the image buffer, so recordings
// never hold it.
#pragma once

#include "somnara/video.h"

namespace somnara::platform::video {

// Counts the blit as a shown frame and draws whatever text is due over the surface.
void DrawOverlay(const BlitSurface& surface);

} // namespace somnara::platform::video
