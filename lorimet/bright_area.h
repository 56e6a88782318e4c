// Where the glowing line's picture can show anything: indices below 128 are all black, so a
// pixel changes colour from one frame to the next only where one of the two frames holds an
// index of 128 or more. The bounds of those pixels in both frames are all the blitter need look
// at.
#pragma once

#include "os2/types.h"
#include "somnara/video.h"

namespace somnara::lorimet {

// The smallest area holding every pixel of 128 or more in the 320 x 240 picture, its columns
// widened to whole groups of 8; empty (all zero) when there is none.
platform::ImageArea BrightArea(const BYTE* picture);

} // namespace somnara::lorimet
