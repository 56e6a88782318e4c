// The bright pixels' bounds, 8 pixels at a time.
#include "bright_area.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "line_kernel.h"

namespace somnara::lorimet {

platform::ImageArea BrightArea(const BYTE* picture) {
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    constexpr LONG kGroups = kImageWidth / 8;
    static_assert(kImageWidth % 8 == 0);
    // The bounds start inverted so that the first bright group replaces them; bottom stays 0 only
    // when there is none.
    LONG top = kImageHeight, bottom = 0, left = kGroups, right = 0;
    for (LONG y = 0; y < kImageHeight; ++y) {
        const BYTE* row = picture + y * kImageWidth;
        for (LONG g = 0; g < kGroups; ++g) {
            uint64_t word;
            std::memcpy(&word, row + g * 8, 8);
            // A byte is 128 or more exactly when its top bit is set, whatever the byte order.
            if (!(word & kHighBits)) continue;
            top = std::min(top, y);
            bottom = y + 1;
            left = std::min(left, g);
            right = std::max(right, g + 1);
        }
    }
    if (bottom == 0) return {};
    // Right and bottom are exclusive: a lone bright pixel at x 13, y 5 gives 8, 5, 16, 6.
    return {ULONG(left * 8), ULONG(top), ULONG(right * 8), ULONG(bottom)};
}

} // namespace somnara::lorimet
