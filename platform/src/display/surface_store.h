// Internal: the pixel surface of every top-level window. A surface is 32-bit XRGB, row 0 at the
// top, the window's size; it is made (black) when first asked for and remade when the window's size
// changed. Painting, blits, the display and screenshots all work on these.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "display/changed_area.h"
#include "display/direct_frames.h"
#include "os2/types.h"

namespace somnara::platform::display {

struct WindowSurface {
    std::mutex m; // guards everything below
    std::condition_variable cv;
    std::vector<uint32_t> pixels;
    LONG width = 0, height = 0;
    bool framePending = false; // handed to the display, not yet shown
    uint64_t version = 0;      // bumped by every change of the pixels
    uint64_t serial = 0;       // unique to this surface within the process
    // What changed since the display last took the changes. It tells all only while
    // changedUpTo == version: a change that gives no rectangles (painting) leaves it behind, and
    // then the whole surface is shown.
    ChangedArea changed;
    uint64_t changedUpTo = 0;
    // Set while a backend shows the surface from buffers blits write straight into: then pixels
    // holds the frames only up to the moment it was set, Shown() the latest.
    std::shared_ptr<DirectFrames> direct;

    // The pixels as they are to be seen (row 0 at the top, ShownPitch() pixels per row).
    const uint32_t* Shown() const { return direct ? direct->Latest() : pixels.data(); }
    LONG ShownPitch() const { return direct ? direct->pitch : width; }
};

// Marks the rectangles (when null: everything) changed and bumps the version. Call with the
// surface's lock held.
void NoteChange(WindowSurface& surface, const std::vector<PixelRect>* rects);
// Puts into rects what changed since the last call and returns true, or returns false when
// everything is to be shown. The display calls it as it shows the surface. Lock held.
bool TakeChanges(WindowSurface& surface, std::vector<PixelRect>& rects);

// Takes the surface's pixels back from a backend's buffers: the latest frame is copied into
// pixels and the next blit draws the whole frame. Lock held.
void EndDirectFrames(WindowSurface& surface);

// The surface of a top-level window, sized to it. Null when hwnd is no top-level window.
// Takes the window lock; call without holding the surface's own lock.
std::shared_ptr<WindowSurface> SurfaceOf(HWND topLevel);
// The surface as it stands, without resizing; null when there is none yet.
std::shared_ptr<WindowSurface> ExistingSurfaceOf(HWND topLevel);
// Drops surfaces of windows that are no longer top-level windows.
void PruneSurfaces();

} // namespace somnara::platform::display
