// Internal: what changed on screen since a blitter's last frame, so that a frame that changed
// little is converted, scaled and shown only where it changed. The image is compared with a copy
// of the last one in small tiles, by the colours the pixels show: two indices of one colour are
// no change, and a new palette changes every pixel whose colour it changes. The changed tiles are
// merged into a few wide rectangles, mapped through the blitter's scaling to the window
// rectangles to blit again. Everything else on the surface is still what the last blit wrote,
// which the tracker makes sure of (same surface, untouched since, same blitter); where it cannot,
// the whole frame is drawn. An effect that knows where it drew may say so (ChangeNote); then only
// those parts are compared, or, where it knows they changed (an exact note), shown as they are.
#pragma once

#include <cstdint>
#include <vector>

#include "display/changed_area.h"
#include "display/surface.h"
#include "somnara/video.h"
#include "video/blit_kernel.h"
#include "video/change_note.h"
#include "video/changed_cover.h"

namespace somnara::platform::video {

class ChangeTracker {
  public:
    // At most this many rectangles are blitted and sent (half of what the display keeps for a
    // frame): each costs the blitter a pass over its visible rectangles and the X server a
    // request, so pieces are joined before that (changed_cover.h).
    static constexpr size_t kMostRects = 128;

    // Compares the image with the last one and remembers it. True when only the rectangles in
    // changed (window pixels, row 0 at the top of the locked window; may be none) need drawing;
    // false when the whole frame must be.
    bool Compare(const BlitSource& source, const BlitGeometry& geometry, const BlitPalette& palette,
                 const ChangeNote& note, const display::SurfaceLock& lock,
                 std::vector<display::PixelRect>& changed);
    // The frame was drawn into the locked surface and handed on.
    void Drawn(const display::SurfaceLock& lock);

  private:
    bool SameSetting(const BlitSource& source, const BlitGeometry& geometry,
                     const display::SurfaceLock& lock) const;
    void Remember(const BlitSource& source, const BlitGeometry& geometry,
                  const BlitPalette& palette);
    // Which tiles to look at: all of them, or those the note names (under the palette the copy
    // was shown through).
    void MarkTilesToCompare(bool samePalette, const ChangeNote& note);
    // Keeps the marks of the tiles whose colours differ from the copy's and brings the copy up to
    // date; newColours is the palette now, the copy shows colours_ (the same when samePalette).
    void CompareMarkedTiles(const BlitSource& source, const uint32_t* newColours, bool samePalette);
    // The changed tiles as a few window rectangles, or one full-width band where the server
    // spends less on that; false when the band is the whole frame.
    bool ChangedRects(const BlitGeometry& geometry, const display::SurfaceLock& lock,
                      std::vector<display::PixelRect>& changed) const;

    bool known_ = false;         // a frame was drawn and nothing has touched its surface since
    std::vector<BYTE> previous_; // the last image, lines without gaps, when copyHolds_
    bool copyHolds_ = false;     // false once tiles were shown as an exact note named them
    std::vector<uint8_t> marks_; // per tile: to compare, then changed in this frame
    ULONG width_ = 0, height_ = 0;
    TileGrid grid_{};
    const BYTE* memory_ = nullptr; // the image buffer compared last
    uint64_t blit_ = 0;            // the instance's blit number compared last
    BlitGeometry geometry_;
    uint32_t colours_[256] = {}; // the palette previous_ was shown through
    uint64_t surfaceSerial_ = 0, surfaceVersion_ = 0;
    const uint32_t* pixels_ = nullptr;
    LONG pitch_ = 0, lockWidth_ = 0, lockHeight_ = 0;
};

} // namespace somnara::platform::video
