// Allocation of the plasma and fluid work buffer, refusing sizes no frame can be drawn at.
#include "work_buffer.h"

namespace somnara::plasma {

WorkBuffer AllocateWorkBuffer(framework::CrashGuard& guard, LONG width, LONG height) {
    WorkBuffer buffer;
    if (width <= 0 || height <= 0) return buffer;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    buffer.pixels = guard.Allocate<BYTE>(bytes);
    if (!buffer.pixels) return buffer;
    buffer.width = width;
    buffer.height = height;
    buffer.bytes = bytes;
    return buffer;
}

} // namespace somnara::plasma
