// Internal: where a blitter's pixels go, the window at its screen rectangle and that window's
// place in its top-level surface. It is resolved when the blitter is set up and again only when
// the window layout changed since (a counter every change bumps), so that a frame neither walks
// the window tree nor takes the window lock.
#pragma once

#include <cstdint>
#include <memory>

#include "display/surface_store.h"
#include "os2/types.h"

namespace somnara::platform::display {

struct BlitPlace {
    LONG screenX = 0, screenY = 0, width = 0, height = 0; // the rectangle it was resolved for
    uint64_t layout = 0;                                  // LayoutSerial() then; 0: never
    HWND window = 0, topLevel = 0;                        // 0: no showing window there
    LONG offsetX = 0, rowOffset = 0; // the window's top-left pixel within the top-level surface
    std::shared_ptr<WindowSurface> surface;
};

// Bumped by every change of the windows' placement, visibility, z-order or existence. Any thread.
uint64_t LayoutSerial();
void NoteLayoutChange();

// The place of the topmost showing window whose screen rectangle (desktop coordinates, origin
// bottom left) is exactly the one given. Takes the window lock.
BlitPlace ResolveBlitPlace(LONG screenX, LONG screenY, LONG width, LONG height);

// Resolves place anew when it was resolved for another rectangle or before the last layout
// change; true when it did.
bool RefreshBlitPlace(BlitPlace& place, LONG screenX, LONG screenY, LONG width, LONG height);

} // namespace somnara::platform::display
