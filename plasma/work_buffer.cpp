// Allocation of the plasma and fluid work buffer, refusing sizes no frame can be drawn at.
#include "work_buffer.h"

#include <new>

namespace somnara::plasma {

WorkBuffer AllocateWorkBuffer(LONG width, LONG height) {
    WorkBuffer buffer;
    if (width <= 0 || height <= 0) return buffer;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    buffer.pixels.reset(new (std::nothrow) BYTE[bytes]);
    if (!buffer.pixels) return buffer;
    buffer.width = width;
    buffer.height = height;
    buffer.bytes = bytes;
    return buffer;
}

} // namespace somnara::plasma
