// Banded rectangle sets: union and difference by sweeping horizontal bands from the top down.
#include "region/rect_set.h"

#include <algorithm>

namespace somnara::platform::region {
namespace {

// Turns two arbitrary lists of rectangles into one list of disjoint ones. Banded cuts the plane at
// each horizontal edge of either list, so within a band a rectangle covers the full height or none
// of it, and the work reduces to intervals on the x axis. SpansAcross collects and merges the
// intervals of each list, SubtractSpans takes one result from the other, and what remains becomes
// new rectangles or lengthens those of the band above. No state is kept between calls, and y grows
// upwards, so yTop is the larger value.
struct Span {
    LONG left, right;
    bool operator==(const Span&) const = default;
};

// Merges overlapping or touching spans of one band.
std::vector<Span> Normalize(std::vector<Span> spans) {
    // Sorted by left edge, a span can only overlap or touch the last one in out, so one pass is
    // enough.
    std::sort(spans.begin(), spans.end(), [](Span a, Span b) { return a.left < b.left; });
    std::vector<Span> out;
    for (Span s : spans) {
        if (!out.empty() && s.left <= out.back().right)
            out.back().right = std::max(out.back().right, s.right);
        else
            out.push_back(s);
    }
    return out;
}

// Both lists must be sorted and disjoint, as Normalize leaves them, because left only moves
// rightwards. Taking {2,4} and {6,12} from {0,10} yields {0,2} and {4,6}; left then stands at 12,
// so no tail is added.
std::vector<Span> SubtractSpans(const std::vector<Span>& from, const std::vector<Span>& holes) {
    std::vector<Span> out;
    for (Span s : from) {
        LONG left = s.left;
        for (Span h : holes) {
            if (h.right <= left || h.left >= s.right) continue;
            if (h.left > left) out.push_back({left, h.left});
            left = std::max(left, h.right);
            if (left >= s.right) break;
        }
        if (left < s.right) out.push_back({left, s.right});
    }
    return out;
}

} // namespace

bool IsEmpty(const RECTL& r) {
    return r.xRight <= r.xLeft || r.yTop <= r.yBottom;
}

RECTL Intersect(const RECTL& a, const RECTL& b) {
    RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom),
            std::min(a.xRight, b.xRight), std::min(a.yTop, b.yTop)};
    // Rectangles that are apart or merely touch give crossed or equal edges; all of these become
    // the same zero rectangle.
    if (IsEmpty(r)) return RECTL{0, 0, 0, 0};
    return r;
}

namespace {

// The horizontal edges of the non-empty rectangles, from the top down, each once.
std::vector<LONG> EdgesDown(const std::vector<RECTL>& add, const std::vector<RECTL>& remove) {
    std::vector<LONG> edges;
    for (const auto* rects : {&add, &remove})
        for (const RECTL& r : *rects)
            if (!IsEmpty(r)) {
                edges.push_back(r.yBottom);
                edges.push_back(r.yTop);
            }
    std::sort(edges.begin(), edges.end(), std::greater<LONG>());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

// The spans of the rectangles that cover the whole band from top down to bottom.
std::vector<Span> SpansAcross(const std::vector<RECTL>& rects, LONG top, LONG bottom) {
    std::vector<Span> spans;
    for (const RECTL& r : rects)
        if (!IsEmpty(r) && r.yBottom <= bottom && r.yTop >= top)
            spans.push_back({r.xLeft, r.xRight});
    return Normalize(spans);
}

} // namespace

std::vector<RECTL> Banded(const std::vector<RECTL>& add, const std::vector<RECTL>& remove) {
    if (std::all_of(add.begin(), add.end(), IsEmpty)) return {};
    const std::vector<LONG> edges = EdgesDown(add, remove);

    std::vector<RECTL> out;
    std::vector<Span> previous;
    size_t previousStart = 0; // index in out of the previous band's first rectangle
    LONG previousBottom = 0;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const LONG top = edges[i], bottom = edges[i + 1];
        const std::vector<Span> spans =
            SubtractSpans(SpansAcross(add, top, bottom), SpansAcross(remove, top, bottom));
        if (spans.empty()) {
            previous.clear();
            continue;
        }
        // Rectangles of equal width at y 5..10 and 0..5 give edges 10, 5, 0; the second band only
        // lowers yBottom from 5 to 0. previousStart stays put, so a third equal band can lengthen
        // them again.
        if (spans == previous && previousBottom == top) { // the band below grows the one above
            for (size_t k = previousStart; k < out.size(); ++k)
                out[k].yBottom = bottom;
        } else {
            previousStart = out.size();
            for (Span s : spans)
                out.push_back(RECTL{s.left, bottom, s.right, top});
        }
        previousBottom = bottom;
        previous = spans;
    }
    return out;
}

// Empty rectangles are not skipped and would stretch the result; a banded set contains none.
RECTL Bounds(const std::vector<RECTL>& rects) {
    if (rects.empty()) return RECTL{0, 0, 0, 0};
    RECTL b = rects.front();
    for (const RECTL& r : rects) {
        b.xLeft = std::min(b.xLeft, r.xLeft);
        b.yBottom = std::min(b.yBottom, r.yBottom);
        b.xRight = std::max(b.xRight, r.xRight);
        b.yTop = std::max(b.yTop, r.yTop);
    }
    return b;
}

} // namespace somnara::platform::region
