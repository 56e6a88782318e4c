// Internal: where a presentation space draws. A canvas is the window's part of its top-level
// surface: drawing uses window coordinates (origin bottom left) and is clipped to the window and
// its ancestors.
#pragma once

#include <memory>

#include "display/surface_store.h"
#include "os2/types.h"

namespace somnara::platform::paint {

class Canvas {
  public:
    // False when the window is gone or not inside a top-level window.
    bool Open(HWND hwnd);
    // Narrows the clip to a rectangle (window coordinates).
    void ClipTo(const RECTL& rect);
    // Fills the rectangle (window coordinates, exclusive top right) with an XRGB colour.
    void Fill(const RECTL& rect, uint32_t xrgb);
    // Blends a coverage mask (0..255, row 0 at the top) at window position (x, yTop): the mask's
    // top-left pixel lands just below yTop.
    void Blend(LONG x, LONG yTop, const uint8_t* mask, int maskPitch, int width, int height,
               uint32_t xrgb);

  private:
    HWND topLevel_ = 0;
    std::shared_ptr<display::WindowSurface> surface_;
    LONG offsetX_ = 0, offsetY_ = 0; // window origin within the top-level window
    RECTL clip_{0, 0, 0, 0};         // in window coordinates
};

} // namespace somnara::platform::paint
