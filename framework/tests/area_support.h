// Test helper: whether a pixel lies in one of the areas an effect named to the blitter.
#pragma once

#include <algorithm>
#include <vector>

#include "os2/types.h"
#include "somnara/video.h"

namespace somnara::test {

inline bool InAnyArea(const std::vector<platform::ImageArea>& areas, LONG x, LONG y) {
    return std::any_of(areas.begin(), areas.end(), [&](const platform::ImageArea& a) {
        return ULONG(x) >= a.left && ULONG(x) < a.right && ULONG(y) >= a.top && ULONG(y) < a.bottom;
    });
}

} // namespace somnara::test
