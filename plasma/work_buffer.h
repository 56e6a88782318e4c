// The private frame buffer the plasma and fluid effects compose each frame in before one block copy
// into the video image.
#pragma once

#include <cstddef>

#include "framework/saving.h"

namespace somnara::plasma {

struct WorkBuffer {
    BYTE* pixels = nullptr; // owned by the render thread's guard; null: nothing to draw into
    LONG width = 0;
    LONG height = 0;
    size_t bytes = 0;
};

// A buffer for an image of the given size. It stays empty when the size is not positive (a stored
// custom resolution the start took as it was) or when the memory cannot be had; the render thread
// then ends without drawing.
WorkBuffer AllocateWorkBuffer(framework::CrashGuard& guard, LONG width, LONG height);

} // namespace somnara::plasma
