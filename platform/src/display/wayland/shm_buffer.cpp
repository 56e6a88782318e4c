// Shared-memory buffers for the layer surfaces: an anonymous memory file mapped here and handed to
// the compositor as a pool holding one buffer.
#include "display/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace somnara::platform::display {

ShmBuffer::ShmBuffer(wl_shm* shm, int width, int height, std::string* error)
    : width_(width), height_(height) {
    bytes_ = size_t(width) * size_t(height) * 4;
    const int fd = memfd_create("somnara-layer", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(bytes_)) != 0) {
        *error = std::string("no shared memory for a ") + std::to_string(width) + "x" +
                 std::to_string(height) + " picture: " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return;
    }
    void* mapped = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        *error = std::string("shared memory cannot be mapped: ") + std::strerror(errno);
        close(fd);
        return;
    }
    pixels_ = static_cast<uint32_t*>(mapped); // a new memory file reads as zeros: black
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(bytes_));
    buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool); // the buffer keeps the memory
    close(fd);
    static const wl_buffer_listener listener = {.release = Released};
    wl_buffer_add_listener(buffer_, &listener, this);
    stale_.AddWhole();
}

ShmBuffer::~ShmBuffer() {
    if (buffer_) wl_buffer_destroy(buffer_);
    if (pixels_) munmap(pixels_, bytes_);
}

void ShmBuffer::Released(void* self, wl_buffer*) {
    static_cast<ShmBuffer*>(self)->busy_ = false;
}

} // namespace somnara::platform::display
