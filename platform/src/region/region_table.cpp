// Region handles: GpiCreateRegion, GpiQueryRegionRects, GpiDestroyRegion.
#include "region/region_table.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

#include "region/rect_set.h"

namespace somnara::platform::region {
namespace {

// Maps region handles to rectangle lists for the whole process and serves the calls that create,
// query, replace and destroy them. GpiCreateRegion stores the banded form of its input, so
// GpiQueryRegionRects can copy a stretch of the list straight out in order. Each call holds the
// one mutex for as long as it uses the table or a reference into it.
struct Regions {
    std::mutex lock;
    std::unordered_map<HRGN, std::vector<RECTL>> rects;
    HRGN next = 0x1000;
};

// Allocated once and not freed, so calls made while the process exits still find the table.
Regions& Table() {
    static auto* t = new Regions;
    return *t;
}

// Reports a region call given bad arguments, as the window system reports its calls.
void Complain(const char* call, const std::string& what) {
    std::fprintf(stderr, "platform: %s: %s\n", call, what.c_str());
}

} // namespace

// The list is stored as given, without banding; callers must pass a banded set, since queries rely
// on its order.
bool SetRegionRects(HRGN hrgn, const std::vector<RECTL>& rects) {
    auto& t = Table();
    std::lock_guard lk(t.lock);
    auto it = t.rects.find(hrgn);
    if (it == t.rects.end()) return false;
    it->second = rects;
    return true;
}

} // namespace somnara::platform::region

using namespace somnara::platform;

SOM_API HRGN APIENTRY GpiCreateRegion(HPS, LONG count, PRECTL rects) {
    if (count < 0 || (count > 0 && !rects)) {
        region::Complain("GpiCreateRegion", "bad rectangle count or no rectangles");
        return 0;
    }
    std::vector<RECTL> given(rects, rects + count);
    auto& t = region::Table();
    std::lock_guard lk(t.lock);
    HRGN h = t.next++;
    t.rects[h] = region::Banded(given);
    return h;
}

SOM_API BOOL APIENTRY GpiDestroyRegion(HPS, HRGN hrgn) {
    auto& t = region::Table();
    std::lock_guard lk(t.lock);
    return t.rects.erase(hrgn) ? TRUE : FALSE;
}

SOM_API BOOL APIENTRY GpiQueryRegionRects(HPS, HRGN hrgn, PRECTL bound, PRGNRECT control,
                                          PRECTL rects) {
    auto& t = region::Table();
    std::lock_guard lk(t.lock);
    auto it = t.rects.find(hrgn);
    if (it == t.rects.end()) {
        region::Complain("GpiQueryRegionRects", "not a region");
        return FALSE;
    }
    const auto& all = it->second;
    if (bound) *bound = region::Bounds(all);
    // Without a control block only the bounds can be asked for, so the call succeeds only if bound
    // was given.
    if (!control) return bound != nullptr;
    if (control->ulDirection != RECTDIR_LFRT_TOPBOT) {
        region::Complain("GpiQueryRegionRects",
                         "only RECTDIR_LFRT_TOPBOT is supported, not direction " +
                             std::to_string(control->ulDirection));
        return FALSE;
    }
    // Rectangles are numbered from 1; a start of 0 is taken as the first one.
    size_t start = control->ircStart <= 1 ? 0 : control->ircStart - 1;
    // The sizes are unsigned, so the comparison keeps a start past the end from wrapping. With 5
    // rectangles, ircStart 4 and crc 10, start is 3, available 2 and n 2.
    size_t available = start < all.size() ? all.size() - start : 0;
    size_t n = std::min<size_t>(available, control->crc);
    if (rects) std::copy_n(all.begin() + start, n, rects);
    control->crcReturned = (ULONG)n;
    return TRUE;
}
