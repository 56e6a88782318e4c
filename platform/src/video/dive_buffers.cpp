// Image buffers: allocation, release and the access around each frame's writes. The fault asked
// for with SetFaultAfter is handed out here.
#include <sys/mman.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os2/dive.h"
#include "somnara/video.h"
#include "video/dive_state.h"

using namespace somnara::platform;

namespace {

constexpr ULONG kMaxImageSide = 16384;

// 0 means that no fault is asked for, and accesses are then not counted.
std::atomic<ULONG> faultAfter{0};    // relaxed: a setting read once per access
std::atomic<ULONG> accessesSince{0}; // accesses since the fault was asked for

// Memory of the buffer's size that cannot be written; null when it cannot be had.
BYTE* ReadOnlyMemory(video::DiveInstance& instance, video::ImageBuffer& buffer) {
    // The mapping is made at the first faulting access and reused afterwards; the instance's lock
    // keeps two threads from each making one.
    std::lock_guard lock(instance.mutex);
    if (!buffer.readOnly) {
        const size_t size = size_t{buffer.lineBytes} * buffer.height;
        // Private anonymous pages read as zeros, not as the image; a write to them raises SIGSEGV.
        void* memory = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return nullptr;
        buffer.readOnly = memory;
        buffer.readOnlySize = size;
    }
    return static_cast<BYTE*>(buffer.readOnly);
}

} // namespace

namespace somnara::platform {

// Restarts the count, which is shared by all instances and buffers. With 3, the first two accesses
// get the usual memory, and the third and those after it get the read-only one.
void SetFaultAfter(ULONG accessNumber) {
    accessesSince.store(0, std::memory_order_relaxed);
    faultAfter.store(accessNumber, std::memory_order_relaxed);
}

} // namespace somnara::platform

// Checks everything before touching *buffer, so a failed call leaves the caller's number as it
// was.
SOM_API ULONG APIENTRY DiveAllocImageBuffer(HDIVE instance, PULONG buffer, FOURCC format,
                                            ULONG width, ULONG height, ULONG lineBytes,
                                            PBYTE memory) {
    auto dive = video::FindInstance(instance);
    if (!dive) return DIVE_ERR_INVALID_INSTANCE;
    if (!buffer) return DIVE_ERR_INVALID_BUFFER_NUMBER;
    if (format != FOURCC_LUT8) {
        std::fprintf(stderr,
                     "DiveAllocImageBuffer: only 8-bit indexed (LUT8) images are offered\n");
        return DIVE_ERR_SOURCE_FORMAT;
    }
    // A line shorter than the width would make neighbouring lines overlap; 0 is let through
    // because it asks for the default.
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
        (lineBytes != 0 && lineBytes < width))
        return DIVE_ERR_INSUFFICIENT_LENGTH;

    auto image = std::make_shared<video::ImageBuffer>();
    image->width = width;
    image->height = height;
    image->lineBytes = lineBytes ? lineBytes : width; // the default: lines without gaps
    if (memory) {
        // Memory from the caller is used in place and not marked as owned, so it must hold
        // lineBytes * height bytes and stay valid for as long as the buffer is used.
        image->memory = memory;
    } else {
        const size_t size = size_t{image->lineBytes} * height;
        // aligned_alloc wants a size that is a multiple of the alignment: 300 bytes become (300 +
        // 63) / 64 * 64 = 320.
        image->memory = static_cast<BYTE*>(std::aligned_alloc(64, (size + 63) / 64 * 64));
        if (!image->memory) return DIVE_ERR_INSUFFICIENT_LENGTH;
        std::memset(image->memory, 0, size);
        image->ownsMemory = true;
    }
    // Held across both the numbering and the insertion, so that concurrent allocations get
    // different numbers and the map is not changed by two threads at once.
    std::lock_guard lock(dive->mutex);
    *buffer = dive->nextBuffer++;
    dive->buffers.emplace(*buffer, std::move(image));
    return DIVE_SUCCESS;
}

SOM_API ULONG APIENTRY DiveFreeImageBuffer(HDIVE instance, ULONG buffer) {
    auto dive = video::FindInstance(instance);
    if (!dive) return DIVE_ERR_INVALID_INSTANCE;
    std::lock_guard lock(dive->mutex);
    // Drops the map's shared_ptr; the ImageBuffer itself lasts until the last other holder lets
    // go. An unknown or already freed number erases nothing and is reported.
    return dive->buffers.erase(buffer) ? DIVE_SUCCESS : DIVE_ERR_INVALID_BUFFER_NUMBER;
}

SOM_API ULONG APIENTRY DiveBeginImageBufferAccess(HDIVE instance, ULONG buffer, PBYTE* address,
                                                  PULONG lineBytes, PULONG lines) {
    auto dive = video::FindInstance(instance);
    if (!dive) return DIVE_ERR_INVALID_INSTANCE;
    auto image = video::FindBuffer(*dive, buffer);
    if (!image) return DIVE_ERR_INVALID_BUFFER_NUMBER;
    // Only the address handed out is swapped below; image->memory stays, so DiveBlitImage goes on
    // showing the real image.
    BYTE* memory = image->memory;
    const ULONG after = faultAfter.load(std::memory_order_relaxed);
    // fetch_add returns the count before this access, hence the + 1. If the read-only mapping
    // cannot be had, the access goes ahead with the usual memory.
    if (after != 0 && accessesSince.fetch_add(1, std::memory_order_relaxed) + 1 >= after) {
        if (BYTE* readOnly = ReadOnlyMemory(*dive, *image)) memory = readOnly;
    }
    // Each result is optional; a null pointer skips it.
    if (address) *address = memory;
    if (lineBytes) *lineBytes = image->lineBytes;
    if (lines) *lines = image->height;
    return DIVE_SUCCESS;
}

// Begin holds nothing that would have to be released, so this only checks that the instance and
// the buffer still exist.
SOM_API ULONG APIENTRY DiveEndImageBufferAccess(HDIVE instance, ULONG buffer) {
    auto dive = video::FindInstance(instance);
    if (!dive) return DIVE_ERR_INVALID_INSTANCE;
    return video::FindBuffer(*dive, buffer) ? DIVE_SUCCESS : DIVE_ERR_INVALID_BUFFER_NUMBER;
}
