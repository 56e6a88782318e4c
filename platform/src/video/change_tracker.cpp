// Tile by tile comparison of a blitter's frames.
#include "video/change_tracker.h"

#include <algorithm>
#include <cstring>

namespace somnara::platform::video {
namespace {

// Compares field by field, and only the first rectCount rectangles: entries past the count are
// leftovers that draw nothing and must not force a whole frame. The same rectangles in another
// order count as different, which costs no more than one full redraw.
bool SameGeometry(const BlitGeometry& a, const BlitGeometry& b) {
    if (a.srcX != b.srcX || a.srcY != b.srcY || a.srcWidth != b.srcWidth ||
        a.srcHeight != b.srcHeight || a.dstX != b.dstX || a.dstY != b.dstY ||
        a.dstWidth != b.dstWidth || a.dstHeight != b.dstHeight || a.invert != b.invert ||
        a.rectCount != b.rectCount)
        return false;
    // The second bound keeps the loop inside visibleRects should rectCount ever exceed the array.
    for (ULONG i = 0; i < a.rectCount && i < kMaxVisibleRects; ++i) {
        const RECTL &r = a.visibleRects[i], &s = b.visibleRects[i];
        if (r.xLeft != s.xLeft || r.yBottom != s.yBottom || r.xRight != s.xRight ||
            r.yTop != s.yTop)
            return false;
    }
    return true;
}

// Rounds up for a >= 0 and b > 0 only; ToWindow returns early on empty sizes and adds dstX outside
// the division, so a negative window position never gets in here.
int64_t CeilDiv(int64_t a, int64_t b) {
    return (a + b - 1) / b;
}

// Source tiles [left, right) x [top, bottom), in image pixels.
struct SourceRect {
    ULONG left, right, top, bottom;
};

// The window pixels that can show any of the source rectangle, as the blit kernel maps
// destination pixels to source pixels (column srcX + dx * srcWidth / dstWidth, rows likewise,
// counted from the bottom when inverted). Rounded outwards: a few pixels more are drawn again,
// which draws them as they already are.
display::PixelRect ToWindow(const SourceRect& s, const BlitGeometry& g, ULONG imageWidth,
                            ULONG imageHeight, LONG windowWidth, LONG windowHeight) {
    // The source part may reach past the image, so it is narrowed first; srcX or srcY beyond the
    // image gives zero or less and ends in an empty rectangle. The int64_t arithmetic keeps the
    // unsigned subtraction from wrapping.
    const int64_t srcW = std::min<int64_t>(g.srcWidth, int64_t{imageWidth} - g.srcX);
    const int64_t srcH = std::min<int64_t>(g.srcHeight, int64_t{imageHeight} - g.srcY);
    if (srcW <= 0 || srcH <= 0 || g.dstWidth == 0 || g.dstHeight == 0) return {};
    // Tile edges become offsets within the shown part. A tile wholly outside it collapses to c0 ==
    // c1 or r0 == r1 and maps to nothing.
    const int64_t c0 = std::clamp<int64_t>(int64_t{s.left} - g.srcX, 0, srcW);
    const int64_t c1 = std::clamp<int64_t>(int64_t{s.right} - g.srcX, 0, srcW);
    int64_t r0 = std::clamp<int64_t>(int64_t{s.top} - g.srcY, 0, srcH);
    int64_t r1 = std::clamp<int64_t>(int64_t{s.bottom} - g.srcY, 0, srcH);
    if (c0 >= c1 || r0 >= r1) return {};
    // Upside down, source row r appears at srcH - 1 - r, so the half-open range [r0, r1) turns
    // into [srcH - r1, srcH - r0). With srcH = 200, rows 0..16 become 184..200.
    if (g.invert) {
        const int64_t top = srcH - r1;
        r1 = srcH - r0;
        r0 = top;
    }
    // dstY counts up from the window's bottom while surface rows count down from the top: a window
    // 480 high with dstY 40 and dstHeight 400 puts the picture's first row at 40.
    const int64_t areaTop = int64_t{windowHeight} - g.dstY - int64_t{g.dstHeight};
    // The left edge rounds down and the right edge up. For source columns 64..128 of 320 shown
    // 1024 wide, 204.8 gives 204 and 409.6 gives 410: column 409 still shows source column 127,
    // while 410 already shows 128.
    const int64_t x0 = std::max<int64_t>(g.dstX + c0 * g.dstWidth / srcW, 0);
    const int64_t x1 = std::min<int64_t>(g.dstX + CeilDiv(c1 * g.dstWidth, srcW), windowWidth);
    const int64_t y0 = std::max<int64_t>(areaTop + r0 * g.dstHeight / srcH, 0);
    const int64_t y1 = std::min<int64_t>(areaTop + CeilDiv(r1 * g.dstHeight, srcH), windowHeight);
    if (x0 >= x1 || y0 >= y1) return {};
    return {LONG(x0), LONG(y0), LONG(x1 - x0), LONG(y1 - y0)};
}

} // namespace

// Every call leaves the copy equal to the new image, whichever way it returns, so the caller must
// then draw the frame and call Drawn with the same lock. The tracker has no lock of its own;
// BlitIntoWindow holds changesMutex from Compare through Drawn.
bool ChangeTracker::Compare(const BlitSource& source, const BlitGeometry& geometry,
                            const BlitPalette& palette, const display::SurfaceLock& lock,
                            std::vector<display::PixelRect>& changed) {
    changed.clear();
    if (!known_ || !SameSetting(source, geometry, palette, lock)) {
        Remember(source, geometry, palette, lock);
        return false;
    }
    // The copy is about to run ahead of the surface. If this frame is never drawn, tiles that
    // match the copy next time would not be on screen, so the next Compare has to start over with
    // a whole frame.
    known_ = false; // until Drawn
    MarkChangedTiles(source);
    // A false result needs no Remember, because MarkChangedTiles has already brought the entire
    // copy up to date.
    return ChangedRects(geometry, lock, changed);
}

void ChangeTracker::Drawn(const display::SurfaceLock& lock) {
    // The surface's version after this frame: the next frame finds it so if nothing else drew.
    surfaceSerial_ = lock.surfaceSerial;
    surfaceVersion_ = lock.version + 1;
    // Kept for comparison in SameSetting and never read through.
    pixels_ = lock.pixels;
    pitch_ = lock.pitch;
    lockWidth_ = lock.width;
    lockHeight_ = lock.height;
    known_ = true;
}

// The image's address and lineBytes are left out on purpose of the comparison: a program that
// alternates between two buffers of one size is still compared by content.
bool ChangeTracker::SameSetting(const BlitSource& source, const BlitGeometry& geometry,
                                const BlitPalette& palette,
                                const display::SurfaceLock& lock) const {
    return source.width == width_ && source.height == height_ &&
           lock.surfaceSerial == surfaceSerial_ && lock.version == surfaceVersion_ &&
           lock.pixels == pixels_ && lock.pitch == pitch_ && lock.width == lockWidth_ &&
           lock.height == lockHeight_ && SameGeometry(geometry, geometry_) &&
           std::memcmp(palette.pixel, palette_, sizeof palette_) == 0;
}

// Takes over image, geometry and palette for a whole frame; the surface's side of the setting is
// recorded by Drawn.
void ChangeTracker::Remember(const BlitSource& source, const BlitGeometry& geometry,
                             const BlitPalette& palette, const display::SurfaceLock&) {
    known_ = false; // until Drawn
    width_ = source.width;
    height_ = source.height;
    // Partial tiles at the right and bottom edges count as tiles: 200 lines give (200 + 15) / 16 =
    // 13 bands, the last one 8 lines high.
    tilesAcross_ = (width_ + kTileWidth - 1) / kTileWidth;
    tilesDown_ = (height_ + kTileHeight - 1) / kTileHeight;
    previous_.resize(size_t{width_} * height_);
    for (ULONG y = 0; y < height_; ++y)
        std::memcpy(previous_.data() + size_t{y} * width_,
                    source.pixels + size_t{y} * source.lineBytes, width_);
    marks_.assign(size_t{tilesAcross_} * tilesDown_, 0);
    geometry_ = geometry;
    std::memcpy(palette_, palette.pixel, sizeof palette_);
}

// Relies on SameSetting having matched the image size, since previous_ and marks_ were sized by
// the last Remember.
void ChangeTracker::MarkChangedTiles(const BlitSource& source) {
    std::fill(marks_.begin(), marks_.end(), 0);
    for (ULONG y = 0; y < height_; ++y) {
        const BYTE* now = source.pixels + size_t{y} * source.lineBytes;
        BYTE* was = previous_.data() + size_t{y} * width_;
        uint8_t* band = marks_.data() + size_t{y / kTileHeight} * tilesAcross_;
        for (ULONG t = 0; t < tilesAcross_; ++t) {
            // The last tile may be narrower: at width 200, t = 3 starts at 192 and count is 8.
            const ULONG x = t * kTileWidth, count = std::min(kTileWidth, width_ - x);
            // Once a tile is marked its lines are copied without looking.
            if (!band[t] && std::memcmp(now + x, was + x, count) == 0) continue;
            // Lines of this tile above the first difference were equal, so copying from here on is
            // enough to make the whole tile current.
            band[t] = 1;
            std::memcpy(was + x, now + x, count);
        }
    }
}

// Joins neighbouring marked tiles of a band into runs, and equal runs of successive bands into
// taller rectangles, so that fewer separate blits are needed.
bool ChangeTracker::ChangedRects(const BlitGeometry& geometry, const display::SurfaceLock& lock,
                                 std::vector<display::PixelRect>& changed) const {
    thread_local std::vector<SourceRect> rects;
    rects.clear();
    const size_t mostRects = display::ChangedArea::kMaxRects / 2;
    size_t changedTiles = 0;
    for (ULONG b = 0; b < tilesDown_; ++b) {
        const size_t thisBand = rects.size();
        const uint8_t* band = marks_.data() + size_t{b} * tilesAcross_;
        const ULONG top = b * kTileHeight, bottom = std::min(top + kTileHeight, height_);
        for (ULONG t = 0; t < tilesAcross_;) {
            if (!band[t]) {
                ++t;
                continue;
            }
            ULONG end = t;
            while (end < tilesAcross_ && band[end])
                ++end;
            changedTiles += end - t;
            const ULONG left = t * kTileWidth, right = std::min(end * kTileWidth, width_);
            // A run under one of the same columns ending on the band above lengthens that one.
            auto above =
                std::find_if(rects.begin(), rects.begin() + thisBand, [&](const SourceRect& r) {
                    return r.left == left && r.right == right && r.bottom == top;
                });
            if (above != rects.begin() + thisBand)
                above->bottom = bottom;
            else
                rects.push_back({left, right, top, bottom});
            // Past very many pieces the whole frame costs no more.
            if (rects.size() > mostRects) return false;
            t = end;
        }
    }
    // Nor past half the image.
    if (2 * changedTiles > marks_.size()) return false;
    for (const SourceRect& r : rects) {
        const display::PixelRect w =
            ToWindow(r, geometry, width_, height_, lock.width, lock.height);
        // Changed tiles outside the shown part map to empty rectangles and are dropped, so true
        // with an empty list means that nothing visible changed.
        if (w.cx > 0 && w.cy > 0) changed.push_back(w);
    }
    return true;
}

} // namespace somnara::platform::video
