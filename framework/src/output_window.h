// Internal: the output window's procedure, which keeps the video blitter in step with the window's
// visible region.
#pragma once

#include "os2/all.h"
#include "somnara/saver_protocol.h"

namespace somnara::framework {

// At most this many visible rectangles are blitted (left to right, top to bottom).
using protocol::kMaxVisibleRects;

MRESULT APIENTRY OutputWindowProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);

// The blitter set-up for an image of the given size shown in a window of the given size whose
// lower-left corner is at (screenX, screenY), clipped to rectCount rectangles at rects.
SETUP_BLITTER BlitterSetup(SHORT imageWidth, SHORT imageHeight, LONG windowWidth, LONG windowHeight,
                           LONG screenX, LONG screenY, ULONG rectCount, PRECTL rects);

} // namespace somnara::framework
