// The smoothing pass written exactly as described, one pixel after the other: the yardstick the
// fast form is held to in the tests and measured against in the benchmark.
#pragma once

#include <cstring>

#include "framework/raster.h"

namespace somnara::framework::reference {

inline void SmoothAndCopyReference(BYTE* destination, const Image& image) {
    const LONG w = image.width;
    const LONG n = w * image.height;
    BYTE* b = image.pixels;
    for (LONG i = w; i <= n - w - 1; ++i) {
        b[i] = static_cast<BYTE>((unsigned(b[i - 1]) + b[i + 1] + b[i - w] + b[i + w]) >> 2);
    }
    if (n > 0) std::memcpy(destination, b, static_cast<size_t>(n));
}

} // namespace somnara::framework::reference
