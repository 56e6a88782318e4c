// Internal: the desktop's pictures for the layer surfaces, in shared-memory buffers of the
// desktop's size that the compositor reads. Each frame is written into a buffer the compositor
// does not hold: in the usual case, a saver's window alone and exactly over the desktop, the
// window's blits write it there themselves (direct_frames.h), what changed plus what that buffer
// still lacks; otherwise the showing windows are composed into it. A buffer is written again
// only after the compositor released it.
#pragma once

#include <wayland-client.h>

#include <memory>
#include <string>
#include <vector>

#include "display/backend.h"
#include "display/wayland/shm_buffer.h"

namespace somnara::platform::display {

class LayerFrames {
  public:
    LayerFrames(wl_shm* shm, LONG width, LONG height);
    ~LayerFrames();
    LayerFrames(const LayerFrames&) = delete;
    LayerFrames& operator=(const LayerFrames&) = delete;

    // The windows as the window system has them now (topmost first).
    void Sync(const std::vector<TopLevelView>& views);
    // Whether the next frame has a buffer to go into (one is free or can be made).
    bool CanWrite() const;
    // Writes the desktop as window v's latest frame shows it into a free buffer and returns it,
    // with what changed since the newest frame in Changed(); null when no buffer could be had
    // (*error says why when shared memory ran out). The buffer the window's blits write next is
    // free when this returns.
    ShmBuffer* Write(const TopLevelView& v, std::string* error);
    // True when the whole picture changed with the frame written last, else Changed() lists it.
    bool WholeChanged() const { return wholeChanged_; }
    const std::vector<PixelRect>& Changed() const { return changed_; }
    // The buffer holding the newest frame; null before the first.
    ShmBuffer* Newest() const { return newest_; }

  private:
    ShmBuffer* WriteDirect(const TopLevelView& v, std::string* error);
    // A buffer the compositor does not hold, other than except; made when none is free and there
    // is room for one more. Null when there is none.
    ShmBuffer* Take(const ShmBuffer* except, std::string* error);
    // buffer holds the newest frame now: every other buffer lacks what changed.
    void Written(ShmBuffer* buffer);
    // The window's surface takes its pixels back, with the newest frame.
    void EndDirect();
    // Forgets the direct frames (the surface no longer shows from them).
    void DropDirect();

    wl_shm* shm_;
    LONG width_, height_;
    std::vector<std::unique_ptr<ShmBuffer>> buffers_;
    ShmBuffer* newest_ = nullptr;
    std::vector<TopLevelView> views_;
    std::vector<PixelRect> changed_; // the latest frame's changes, reused frame to frame
    bool wholeChanged_ = true;
    // While the sole window's blits go straight into the buffers: its frames, its surface, and
    // the buffer handed to its blits for the next frame.
    std::shared_ptr<DirectFrames> direct_;
    std::weak_ptr<WindowSurface> directSurface_;
    HWND directWindow_ = 0;
    ShmBuffer* handedOut_ = nullptr;
};

} // namespace somnara::platform::display
