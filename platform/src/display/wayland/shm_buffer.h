// Internal: a picture the compositor reads, in memory shared with it (wl_shm): 32-bit XRGB pixels,
// row 0 at the top. It is written only while the compositor does not hold it (between its
// `release` and the next attach), and it remembers which of its parts are older than the newest
// frame, so that the next frame written into it copies only those and what that frame changed.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/changed_area.h"

namespace somnara::platform::display {

class ShmBuffer {
  public:
    // A black buffer of width x height; Valid() is false, with the reason in *error, when no
    // shared memory could be had.
    ShmBuffer(wl_shm* shm, int width, int height, std::string* error);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    bool Valid() const { return buffer_ != nullptr; }
    wl_buffer* Handle() const { return buffer_; }
    uint32_t* Pixels() const { return pixels_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Pitch() const { return width_; } // pixels per row

    // Held by the compositor from an attach until its release.
    bool Busy() const { return busy_; }
    void Attached() { busy_ = true; }

    // What this buffer lacks of the newest frame: a frame written elsewhere adds its changes.
    ChangedArea& Stale() { return stale_; }

  private:
    static void Released(void* self, wl_buffer*);

    wl_buffer* buffer_ = nullptr;
    uint32_t* pixels_ = nullptr;
    size_t bytes_ = 0;
    int width_ = 0, height_ = 0;
    bool busy_ = false;
    ChangedArea stale_;
};

} // namespace somnara::platform::display
