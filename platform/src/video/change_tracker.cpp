// Tile by tile comparison of a blitter's frames by the colours they show, and the few rectangles
// that cover what changed.
#include "video/change_tracker.h"

#include <algorithm>
#include <cstring>

#include "video/changed_cover.h"
#include "video/put_cost.h"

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

// The first of pixels [from, n) whose index differs between now and was; n when none does.
// Eight indices are compared at a time: a tile is a few pixels wide, too few for a call.
inline ULONG FirstDifference(const BYTE* now, const BYTE* was, ULONG from, ULONG n) {
    ULONG i = from;
    for (uint64_t a, b; i + 8 <= n; i += 8) {
        std::memcpy(&a, now + i, sizeof a);
        std::memcpy(&b, was + i, sizeof b);
        if (a != b) break;
    }
    while (i < n && now[i] == was[i])
        ++i;
    return i;
}

// True when the n pixels show the same colours now as the copy did. Under one palette equal
// indices show equal colours, so only the pixels whose indices differ are looked up.
inline bool SameColours(const BYTE* now, const BYTE* was, ULONG n, const uint32_t* colours,
                        const uint32_t* wasColours, bool samePalette) {
    if (!samePalette) {
        for (ULONG i = 0; i < n; ++i)
            if (colours[now[i]] != wasColours[was[i]]) return false;
        return true;
    }
    for (ULONG i = FirstDifference(now, was, 0, n); i < n; i = FirstDifference(now, was, i + 1, n))
        if (colours[now[i]] != wasColours[was[i]]) return false;
    return true;
}

// Tile marks while comparing.
constexpr uint8_t kSkip = 0, kLook = 1, kChanged = 2;

} // namespace

bool ChangeTracker::Compare(const BlitSource& source, const BlitGeometry& geometry,
                            const BlitPalette& palette, const ChangeNote& note,
                            const display::SurfaceLock& lock,
                            std::vector<display::PixelRect>& changed) {
    changed.clear();
    const bool follows = note.blit == blit_ + 1 && source.pixels == memory_;
    blit_ = note.blit;
    memory_ = source.pixels;
    if (!known_ || !SameSetting(source, geometry, lock)) {
        Remember(source, geometry, palette);
        return false;
    }
    known_ = false; // until Drawn
    const bool samePalette = std::memcmp(palette.pixel, colours_, sizeof colours_) == 0;
    if (follows && note.exact && samePalette) {
        // The tiles named are shown as they are: the copy is left behind.
        MarkTilesToCompare(samePalette, note);
        copyHolds_ = false;
    } else if (!copyHolds_) {
        Remember(source, geometry, palette);
        return false;
    } else {
        MarkTilesToCompare(samePalette, follows ? note : ChangeNote{});
        CompareMarkedTiles(source, palette.pixel, samePalette);
    }
    std::memcpy(colours_, palette.pixel, sizeof colours_);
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

bool ChangeTracker::SameSetting(const BlitSource& source, const BlitGeometry& geometry,
                                const display::SurfaceLock& lock) const {
    return source.width == width_ && source.height == height_ &&
           lock.surfaceSerial == surfaceSerial_ && lock.version == surfaceVersion_ &&
           lock.pixels == pixels_ && lock.pitch == pitch_ && lock.width == lockWidth_ &&
           lock.height == lockHeight_ && SameGeometry(geometry, geometry_);
}

void ChangeTracker::Remember(const BlitSource& source, const BlitGeometry& geometry,
                             const BlitPalette& palette) {
    known_ = false; // until Drawn
    width_ = source.width;
    height_ = source.height;
    grid_ = GridFor(width_, height_, geometry.dstWidth / std::max<ULONG>(geometry.srcWidth, 1),
                    geometry.dstHeight / std::max<ULONG>(geometry.srcHeight, 1), 0);
    previous_.resize(size_t{width_} * height_);
    for (ULONG y = 0; y < height_; ++y)
        std::memcpy(previous_.data() + size_t{y} * width_,
                    source.pixels + size_t{y} * source.lineBytes, width_);
    marks_.assign(size_t{grid_.across} * grid_.down, kSkip);
    copyHolds_ = true;
    geometry_ = geometry;
    std::memcpy(colours_, palette.pixel, sizeof colours_);
}

void ChangeTracker::MarkTilesToCompare(bool samePalette, const ChangeNote& note) {
    // A new palette may change the colour of any pixel, said to have changed or not.
    if (!note.given || !samePalette) {
        std::fill(marks_.begin(), marks_.end(), kLook);
        return;
    }
    std::fill(marks_.begin(), marks_.end(), kSkip);
    for (const ImageArea& a : note.areas) {
        const ULONG right = std::min(a.right, width_), bottom = std::min(a.bottom, height_);
        if (a.left >= right || a.top >= bottom) continue;
        for (ULONG b = a.top / grid_.tileHeight; b <= (bottom - 1) / grid_.tileHeight; ++b)
            std::fill_n(marks_.begin() + size_t{b} * grid_.across + a.left / grid_.tileWidth,
                        (right - 1) / grid_.tileWidth - a.left / grid_.tileWidth + 1, kLook);
    }
}

void ChangeTracker::CompareMarkedTiles(const BlitSource& source, const uint32_t* colours,
                                       bool samePalette) {
    // Held apart from the members: the marks' byte stores could change any of those, so the
    // loops would read them again at every tile.
    const ULONG across = grid_.across, tileWidth = grid_.tileWidth, width = width_;
    const uint32_t* wasColours = colours_;
    for (ULONG b = 0; b < grid_.down; ++b) {
        uint8_t* band = marks_.data() + size_t{b} * across;
        const bool all = std::all_of(band, band + across, [](uint8_t m) { return m; });
        if (!all && std::none_of(band, band + across, [](uint8_t m) { return m; })) continue;
        // Once every tile looked at has changed, the band's further lines are only copied.
        ptrdiff_t looking = std::count(band, band + across, kLook);
        const ULONG top = b * grid_.tileHeight, bottom = std::min(top + grid_.tileHeight, height_);
        for (ULONG y = top; y < bottom; ++y) {
            const BYTE* now = source.pixels + size_t{y} * source.lineBytes;
            BYTE* was = previous_.data() + size_t{y} * width;
            if (all && looking == 0) {
                std::memcpy(was, now, width);
                continue;
            }
            // A line that is the same byte for byte needs no look at its tiles.
            if (all && samePalette && std::memcmp(now, was, width) == 0) continue;
            // Each run of tiles to look at is compared tile by tile where no change was found
            // yet, then copied in one go: the copy always takes the new indices, since the next
            // palette applies to them.
            for (ULONG t = 0; t < across;) {
                if (band[t] == kSkip) {
                    ++t;
                    continue;
                }
                const ULONG runStart = t * tileWidth;
                for (; t < across && band[t] != kSkip; ++t) {
                    const ULONG x = t * tileWidth, n = std::min(tileWidth, width - x);
                    if (band[t] == kLook &&
                        !SameColours(now + x, was + x, n, colours, wasColours, samePalette)) {
                        band[t] = kChanged;
                        --looking;
                    }
                }
                const ULONG runEnd = std::min(t * tileWidth, width);
                std::memcpy(was + runStart, now + runStart, runEnd - runStart);
            }
        }
        for (ULONG t = 0; t < across; ++t)
            band[t] = band[t] == kChanged;
    }
}

bool ChangeTracker::ChangedRects(const BlitGeometry& geometry, const display::SurfaceLock& lock,
                                 std::vector<display::PixelRect>& changed) const {
    const double windowPixels = double(lock.width) * double(lock.height);
    TileGrid grid = grid_;
    grid.windowPixelsPerPixel = windowPixels / std::max(double(width_) * double(height_), 1.0);
    thread_local std::vector<SourceRect> cover;
    CoverChangedTiles(marks_.data(), grid, kMostRects, cover);
    double pixels = 0;
    LONG top = lock.height, bottom = 0;
    for (const SourceRect& r : cover) {
        const display::PixelRect w =
            ToWindow(r, geometry, width_, height_, lock.width, lock.height);
        if (w.cx <= 0 || w.cy <= 0) continue;
        changed.push_back(w);
        pixels += double(w.cx) * double(w.cy);
        top = std::min(top, w.y);
        bottom = std::max(bottom, w.y + w.cy);
    }
    if (changed.empty() || PiecesCost(pixels, double(changed.size())) <
                               BandCost(double(lock.width) * double(bottom - top)))
        return true;
    // One band the window's width from the first changed line to the last costs the server
    // less than the pieces; over the whole height that is the whole frame.
    changed.assign(1, display::PixelRect{0, top, lock.width, bottom - top});
    return top > 0 || bottom < lock.height;
}

} // namespace somnara::platform::video
