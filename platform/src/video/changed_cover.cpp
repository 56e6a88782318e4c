// Covering changed tiles with few rectangles: runs along each band of tiles, joined across short
// gaps, grown downwards while the band below changed at about the same columns, and, while there
// are still too many, the two neighbours whose union adds the fewest pixels joined.
#include "video/changed_cover.h"

#include <algorithm>
#include <limits>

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

} // namespace

void CoverChangedTiles(const uint8_t* marks, const TileGrid& grid, size_t mostRects,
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
            if (cover.size() > thisBand && Waste(cover.back(), run, scale) < kPixelsPerRequest)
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
            auto above = std::find_if(
                cover.begin() + aboveFrom, cover.begin() + thisBand, [&](const SourceRect& r) {
                    return r.bottom == top && Waste(r, run, scale) < kPixelsPerRequest;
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
    while (cover.size() > mostRects) {
        size_t best = 0;
        double least = std::numeric_limits<double>::max();
        for (size_t i = 0; i + 1 < cover.size(); ++i) {
            const double waste = Waste(cover[i], cover[i + 1], scale);
            if (waste < least) least = waste, best = i;
        }
        cover[best] = Union(cover[best], cover[best + 1]);
        cover.erase(cover.begin() + long(best) + 1);
    }
}

} // namespace somnara::platform::video
