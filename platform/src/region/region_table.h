// Internal: region handles (HRGN) and the rectangles each holds, banded.
#pragma once

#include <vector>

#include "os2/gpi.h"

namespace somnara::platform::region {

// Replaces the region's rectangles; false for an unknown handle.
bool SetRegionRects(HRGN hrgn, const std::vector<RECTL>& rects);

} // namespace somnara::platform::region
