// Covering changed tiles with few rectangles: runs along each band of tiles, joined across short
// gaps, grown downwards while the band below changed at about the same columns; while there are
// too many, again with twice the pixels a join may add, so that the cheapest joins come first
// everywhere in the picture.
#include "video/changed_cover.h"

#include <algorithm>
#include <bit>

#include "video/put_cost.h"

namespace somnara::platform::video {
namespace {

double Area(const SourceRect& r) {
    return double(r.right - r.left) * double(r.bottom - r.top);
}

SourceRect Union(const SourceRect& a, const SourceRect& b) {
    return {std::min(a.left, b.left), std::max(a.right, b.right), std::min(a.top, b.top),
            std::max(a.bottom, b.bottom)};
}

// Window pixels a union adds to its two parts.
double Waste(const SourceRect& a, const SourceRect& b, double windowPixelsPerPixel) {
    return (Area(Union(a, b)) - Area(a) - Area(b)) * windowPixelsPerPixel;
}

ULONG TileSide(ULONG side, ULONG scale, ULONG smallest) {
    return std::max<ULONG>(side >> (std::bit_width(std::max<ULONG>(scale, 1)) - 1), smallest);
}

// One cover in which a join may add up to allowed window pixels.
void Cover(const uint8_t* marks, const TileGrid& grid, double allowed,
           std::vector<SourceRect>& cover) {
    cover.clear();
    const double scale = grid.windowPixelsPerPixel;
    size_t aboveFrom = 0; // the rectangles reaching down to the band before this one
    for (ULONG b = 0; b < grid.down; ++b) {
        const uint8_t* band = marks + size_t{b} * grid.across;
        const ULONG top = b * grid.tileHeight,
                    bottom = std::min(top + grid.tileHeight, grid.height);
        const size_t thisBand = cover.size();
        for (ULONG t = 0; t < grid.across;) {
            if (!band[t]) {
                ++t;
                continue;
            }
            ULONG end = t;
            while (end < grid.across && band[end])
                ++end;
            SourceRect run{t * grid.tileWidth, std::min(end * grid.tileWidth, grid.width), top,
                           bottom};
            // A gap cheaper to send than one more request joins the run before it.
            if (cover.size() > thisBand && Waste(cover.back(), run, scale) < allowed)
                cover.back() = Union(cover.back(), run);
            else
                cover.push_back(run);
            t = end;
        }
        // Each run of this band lengthens a rectangle from the band above when that adds fewer
        // pixels than a request costs.
        size_t kept = thisBand;
        for (size_t i = thisBand; i < cover.size(); ++i) {
            const SourceRect run = cover[i];
            auto above = std::find_if(cover.begin() + aboveFrom, cover.begin() + thisBand,
                                      [&](const SourceRect& r) {
                                          return r.bottom == top && Waste(r, run, scale) < allowed;
                                      });
            if (above != cover.begin() + thisBand)
                *above = Union(*above, run);
            else
                cover[kept++] = run;
        }
        cover.resize(kept);
        aboveFrom = std::find_if(cover.begin(), cover.end(),
                                 [&](const SourceRect& r) { return r.bottom == bottom; }) -
                    cover.begin();
    }
}

} // namespace

TileGrid GridFor(ULONG width, ULONG height, ULONG scaleX, ULONG scaleY,
                 double windowPixelsPerPixel) {
    const ULONG tileWidth = TileSide(kTileWidth, scaleX, 2);
    const ULONG tileHeight = TileSide(kTileHeight, scaleY, 1);
    return {width,
            height,
            tileWidth,
            tileHeight,
            (width + tileWidth - 1) / tileWidth,
            (height + tileHeight - 1) / tileHeight,
            windowPixelsPerPixel};
}

void CoverChangedTiles(const uint8_t* marks, const TileGrid& grid, size_t mostRects,
                       std::vector<SourceRect>& cover) {
    // A join is worth it while it adds fewer pixels than the request it saves costs.
    double allowed = kPixelsPerRequest;
    Cover(marks, grid, allowed, cover);
    const double picture = double(grid.width) * double(grid.height) * grid.windowPixelsPerPixel;
    while (cover.size() > mostRects && allowed < picture) {
        allowed *= 2;
        Cover(marks, grid, allowed, cover);
    }
    // Past the whole picture every join is allowed; the last bands may still be too many.
    while (cover.size() > mostRects) {
        cover[cover.size() - 2] = Union(cover[cover.size() - 2], cover.back());
        cover.pop_back();
    }
}

} // namespace somnara::platform::video
