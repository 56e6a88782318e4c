// The private frame buffer the plasma and fluid effects compose each frame in before one block copy
// into the video image.
#pragma once

#include <cstddef>
#include <memory>

#include "os2/types.h"

namespace somnara::plasma {

struct WorkBuffer {
    std::unique_ptr<BYTE[]> pixels; // null when there is nothing to draw into
    LONG width = 0;
    LONG height = 0;
    size_t bytes = 0;
};

// A buffer for an image of the given size. It stays empty when the size is not positive (a stored
// custom resolution the start took as it was) or when the memory cannot be had; the render thread
// then ends without drawing.
WorkBuffer AllocateWorkBuffer(LONG width, LONG height);

} // namespace somnara::plasma
