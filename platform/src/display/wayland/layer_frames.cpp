// The layer surfaces' pictures: composed, or written straight into the buffers by the sole
// window's blits.
#include "display/wayland/layer_frames.h"

#include <mutex>

#include "display/composition.h"
#include "display/surface_store.h"

namespace somnara::platform::display {
namespace {

// One buffer shown, one on its way, one to write, and one to spare for an output that still
// holds an older frame.
constexpr size_t kMostBuffers = 4;

} // namespace

LayerFrames::LayerFrames(wl_shm* shm, LONG width, LONG height)
    : shm_(shm), width_(width), height_(height) {}

LayerFrames::~LayerFrames() {
    EndDirect();
}

void LayerFrames::Sync(const std::vector<TopLevelView>& views) {
    views_ = views;
    const TopLevelView* sole = SoleWindow(views_, width_, height_);
    if (!sole || sole->hwnd != directWindow_) EndDirect();
}

bool LayerFrames::CanWrite() const {
    if (buffers_.size() < kMostBuffers) return true;
    // The buffer handed to the blits holds the frame about to be shown.
    for (const auto& b : buffers_)
        if (!b->Busy() && b.get() != handedOut_) return true;
    return false;
}

ShmBuffer* LayerFrames::Write(const TopLevelView& v, std::string* error) {
    const TopLevelView* sole = SoleWindow(views_, width_, height_);
    if (sole && sole->hwnd == v.hwnd)
        if (ShmBuffer* written = WriteDirect(v, error)) return written;
    if (!error->empty()) return nullptr;
    EndDirect();
    ShmBuffer* buffer = Take(nullptr, error);
    if (!buffer) return nullptr;
    ComposeDesktop(views_, {buffer->Pixels(), buffer->Pitch(), buffer->Width(), buffer->Height()},
                   ComposeFor::Screen);
    wholeChanged_ = true;
    changed_.clear();
    Written(buffer);
    return buffer;
}

ShmBuffer* LayerFrames::WriteDirect(const TopLevelView& v, std::string* error) {
    if (direct_ && directWindow_ != v.hwnd) EndDirect();
    const auto surface = ExistingSurfaceOf(v.hwnd);
    if (!surface) return nullptr;
    std::lock_guard lk(surface->m);
    if (surface->width != width_ || surface->height != height_) return nullptr;
    if (direct_ && surface->direct != direct_) {
        DropDirect(); // the surface was remade at another size: nothing to take back
    }
    ShmBuffer* written = nullptr;
    if (direct_ && surface->version == direct_->frameVersion) {
        // The blits wrote the frame into the buffer handed to them.
        written = handedOut_;
        wholeChanged_ = !TakeChanges(*surface, changed_);
    } else {
        // Painted, or not yet handed over: the surface's own pixels are the picture.
        written = Take(nullptr, error);
        if (!written) return nullptr;
        CopySurfacePixels(*surface, written->Pixels(), written->Pitch());
        TakeChanges(*surface, changed_);
        wholeChanged_ = true;
    }
    Written(written);
    ShmBuffer* next = Take(written, error);
    if (!next) {
        // No free buffer for the blits: they go back to the surface, which takes this frame.
        if (direct_) {
            direct_->pixels[1 - direct_->next] = written->Pixels();
            EndDirectFrames(*surface);
            DropDirect();
        }
        return written;
    }
    if (!direct_) {
        direct_ = std::make_shared<DirectFrames>();
        direct_->pitch = written->Pitch();
        direct_->width = width_;
        direct_->height = height_;
        surface->direct = direct_;
        directSurface_ = surface;
        directWindow_ = v.hwnd;
    }
    DirectFrames& d = *direct_;
    d.pixels[1 - d.next] = written->Pixels();
    d.pixels[d.next] = next->Pixels();
    d.lacking[d.next] = next->Stale();
    d.frameVersion = surface->version;
    handedOut_ = next;
    return written;
}

ShmBuffer* LayerFrames::Take(const ShmBuffer* except, std::string* error) {
    for (const auto& b : buffers_)
        if (!b->Busy() && b.get() != except) return b.get();
    if (buffers_.size() >= kMostBuffers) return nullptr;
    auto made = std::make_unique<ShmBuffer>(shm_, width_, height_, error);
    if (!made->Valid()) return nullptr;
    buffers_.push_back(std::move(made));
    return buffers_.back().get();
}

void LayerFrames::Written(ShmBuffer* buffer) {
    buffer->Stale().Clear();
    for (const auto& b : buffers_) {
        if (b.get() == buffer) continue;
        if (wholeChanged_)
            b->Stale().AddWhole();
        else
            for (const PixelRect& r : changed_)
                b->Stale().Add(r);
    }
    newest_ = buffer;
}

void LayerFrames::EndDirect() {
    if (!direct_) return;
    if (auto surface = directSurface_.lock()) {
        std::lock_guard lk(surface->m);
        if (surface->direct == direct_) EndDirectFrames(*surface);
    }
    DropDirect();
}

void LayerFrames::DropDirect() {
    direct_.reset();
    directSurface_.reset();
    directWindow_ = 0;
    handedOut_ = nullptr;
}

} // namespace somnara::platform::display
