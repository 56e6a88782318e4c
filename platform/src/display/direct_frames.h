// Internal: a surface shown from two buffers of the backend's own (on X11 the shared images the
// server reads), which the blitter writes straight into, in turn: while the server reads the
// frame last put, the blitter writes the other buffer. The surface's own pixels then lag behind;
// the latest frame is in the buffers. Guarded by the surface's lock.
#pragma once

#include <cstdint>
#include <vector>

#include "display/changed_area.h"
#include "os2/types.h"

namespace somnara::platform::display {

struct WindowSurface;

struct DirectFrames {
    uint32_t* pixels[2] = {};   // XRGB, row 0 at the top
    LONG pitch = 0;             // pixels per row
    LONG width = 0, height = 0; // the surface's size when they were set up
    int next = 0;               // the buffer the next frame is written into
    // What each buffer lacks of the latest frame: the next frame must draw it there besides what
    // changed since the latest.
    ChangedArea lacking[2];
    uint64_t frameVersion = 0; // the surface's version after the latest frame written here

    const uint32_t* Latest() const { return pixels[1 - next]; }
};

// The blitter wrote a frame into pixels[next] (all it lacked plus changed, or all of it when
// changed is null): it becomes the latest, the other buffer lacks what changed. Lock held.
void NoteDirectFrame(WindowSurface& surface, const std::vector<PixelRect>* changed);

} // namespace somnara::platform::display
