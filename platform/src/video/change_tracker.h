// Internal: what changed in a blitter's image since its last frame, so that a frame that changed
// little is converted, scaled and shown only where it changed. The image is compared with a copy
// of the last one tile by tile; the changed tiles, mapped through the blitter's scaling, are the
// window rectangles to blit again. Everything else on the surface is still what the last blit
// wrote, which the tracker makes sure of (same surface, untouched since, same blitter and
// palette); where it cannot, the whole frame is drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "display/changed_area.h"
#include "display/surface.h"
#include "video/blit_kernel.h"

namespace somnara::platform::video {

class ChangeTracker {
  public:
    // Source tiles compared as one; a changed tile is blitted whole.
    static constexpr ULONG kTileWidth = 64, kTileHeight = 16;

    // Compares the image with the last one and remembers it. True when only the rectangles in
    // changed (window pixels, row 0 at the top of the locked window; may be none) need drawing;
    // false when the whole frame must be.
    bool Compare(const BlitSource& source, const BlitGeometry& geometry, const BlitPalette& palette,
                 const display::SurfaceLock& lock, std::vector<display::PixelRect>& changed);
    // The frame was drawn into the locked surface and handed on.
    void Drawn(const display::SurfaceLock& lock);

  private:
    bool SameSetting(const BlitSource& source, const BlitGeometry& geometry,
                     const BlitPalette& palette, const display::SurfaceLock& lock) const;
    void Remember(const BlitSource& source, const BlitGeometry& geometry,
                  const BlitPalette& palette, const display::SurfaceLock& lock);
    // Marks the tiles that differ from the copy and brings the copy up to date.
    void MarkChangedTiles(const BlitSource& source);
    // The changed tiles as window rectangles; false when there are too many to be worth it.
    bool ChangedRects(const BlitGeometry& geometry, const display::SurfaceLock& lock,
                      std::vector<display::PixelRect>& changed) const;

    bool known_ = false;         // a frame was drawn and nothing has touched its surface since
    std::vector<BYTE> previous_; // the last image, lines without gaps
    std::vector<uint8_t> marks_; // per tile: changed in this frame
    ULONG width_ = 0, height_ = 0, tilesAcross_ = 0, tilesDown_ = 0;
    BlitGeometry geometry_;
    uint32_t palette_[256] = {};
    uint64_t surfaceSerial_ = 0, surfaceVersion_ = 0;
    const uint32_t* pixels_ = nullptr;
    LONG pitch_ = 0, lockWidth_ = 0, lockHeight_ = 0;
};

} // namespace somnara::platform::video
