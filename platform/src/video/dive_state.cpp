// The table of open video-blit instances.
#include "video/dive_state.h"

#include <sys/mman.h>

#include <cstdlib>

namespace somnara::platform::video {

namespace {

// Hands out handles for instances kept in one table behind its own lock. Lookups return a
// shared_ptr, so an instance or buffer that a caller already holds outlives its removal from the
// map until the last holder lets go.
std::mutex tableMutex;
std::map<HDIVE, std::shared_ptr<DiveInstance>> instances;
HDIVE nextInstance = 1;

} // namespace

ImageBuffer::~ImageBuffer() {
    // Only owned memory goes to free, so it must come from the malloc family.
    if (ownsMemory) std::free(memory);
    if (readOnly) munmap(readOnly, readOnlySize);
}

HDIVE AddInstance() {
    std::lock_guard lock(tableMutex);
    const HDIVE handle = nextInstance++;
    instances.emplace(handle, std::make_shared<DiveInstance>());
    return handle;
}

std::shared_ptr<DiveInstance> FindInstance(HDIVE handle) {
    std::lock_guard lock(tableMutex);
    auto it = instances.find(handle);
    return it == instances.end() ? nullptr : it->second;
}

bool RemoveInstance(HDIVE handle) {
    std::lock_guard lock(tableMutex);
    return instances.erase(handle) != 0;
}

std::shared_ptr<ImageBuffer> FindBuffer(DiveInstance& instance, ULONG buffer) {
    // Takes the instance's lock, which is not recursive: a caller must not already hold it.
    std::lock_guard lock(instance.mutex);
    auto it = instance.buffers.find(buffer);
    return it == instance.buffers.end() ? nullptr : it->second;
}

} // namespace somnara::platform::video
