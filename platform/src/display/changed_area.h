// Internal: the parts of a window surface that changed since the display last showed it, so that
// a frame that changed little sends little to the screen.
#pragma once

#include <cstddef>
#include <vector>

#include "os2/types.h"

namespace somnara::platform::display {

// A rectangle of surface pixels, row 0 at the top; x, y inclusive, x + cx and y + cy exclusive.
struct PixelRect {
    LONG x = 0, y = 0, cx = 0, cy = 0;
};

class ChangedArea {
  public:
    // Beyond this many rectangles sending the whole surface is as cheap and simpler.
    static constexpr size_t kMaxRects = 256;

    void Add(const PixelRect& rect);
    void AddWhole() {
        whole_ = true;
        rects_.clear();
    }
    void Clear() {
        whole_ = false;
        rects_.clear();
    }
    bool Whole() const { return whole_; }
    bool Empty() const { return !whole_ && rects_.empty(); }
    const std::vector<PixelRect>& Rects() const { return rects_; }

  private:
    bool whole_ = false;
    std::vector<PixelRect> rects_; // capacity kept between frames: no allocation per frame
};

} // namespace somnara::platform::display
