// Internal: sets of rectangles in banded form, the shape every region has here. A banded set is a
// list of disjoint rectangles ordered top to bottom in bands, left to right inside a band, and
// vertically coalesced (two touching bands with the same spans become one).
#pragma once

#include <vector>

#include "os2/types.h"

namespace somnara::platform::region {

bool IsEmpty(const RECTL& r);
RECTL Intersect(const RECTL& a, const RECTL& b);

// The union of `add` less the union of `remove`, in banded form.
std::vector<RECTL> Banded(const std::vector<RECTL>& add, const std::vector<RECTL>& remove = {});

// The smallest rectangle holding every rectangle of the set (all zero for an empty set).
RECTL Bounds(const std::vector<RECTL>& rects);

} // namespace somnara::platform::region
