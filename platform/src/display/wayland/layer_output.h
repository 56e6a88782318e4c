// Internal: one output of the compositor and the layer surface we show on it: a full-size surface
// on the background layer (anchored to every edge, size 0x0 so that the compositor gives it the
// output's, under panels, taking no input), its size from the latest configure, the output's
// scale and refresh, and whether the compositor has asked for the next frame.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <string>

#include "display/changed_area.h"
#include "display/wayland/shm_buffer.h"
#include "viewporter-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"

namespace somnara::platform::display {

struct WaylandGlobals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    wp_viewporter* viewporter = nullptr; // null where the compositor offers none
};

class LayerOutput {
  public:
    // Takes the bound output; its name, scale and mode come with its first `done`.
    LayerOutput(const WaylandGlobals& globals, wl_output* output, uint32_t globalName);
    ~LayerOutput();
    LayerOutput(const LayerOutput&) = delete;
    LayerOutput& operator=(const LayerOutput&) = delete;

    uint32_t GlobalName() const { return globalName_; }
    const std::string& Name() const { return name_; }
    bool Announced() const { return announced_; } // its first `done` came
    int RefreshHz() const { return refreshHz_; }

    // Puts the layer surface on the output and asks for its size.
    void Place();
    bool Placed() const { return layer_ != nullptr; }
    // The compositor closed the surface (the output is going, a locker is ending): it is gone.
    bool Closed() const { return closed_; }
    bool Configured() const { return width_ > 0 && height_ > 0; }
    // The buffer size that maps one to one onto the output's pixels: its mode, turned as the
    // output is, where the compositor scales buffers to surfaces (so that a fractional scale
    // stays sharp), else the surface's size times the output's whole scale.
    int PixelWidth() const;
    int PixelHeight() const;
    // True once after the size or scale changed.
    bool TakeResized();

    // The compositor wants a frame: the first after a configure, or its frame callback came.
    bool WantsFrame() const { return Configured() && !closed_ && frameWanted_; }
    // What changed on the desktop since this surface last showed it.
    void AddDamage(const std::vector<PixelRect>& rects);
    void AddWholeDamage() { damage_.AddWhole(); }
    // Attaches the buffer (the desktop's picture, frame number frame) with the damage gathered,
    // asks for the next frame callback and commits. A buffer of another size than the output's
    // pixels is scaled to the output by the compositor's viewport where it has one.
    void Show(ShmBuffer& buffer, uint64_t frame);
    // The number of the frame last shown (0: none yet).
    uint64_t Showing() const { return showing_; }

  private:
    static void Geometry(void* self, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                         const char*, const char*, int32_t transform);
    static void Mode(void* self, wl_output*, uint32_t flags, int32_t width, int32_t height,
                     int32_t refresh);
    static void Done(void* self, wl_output*);
    static void Scale(void* self, wl_output*, int32_t factor);
    static void OutputName(void* self, wl_output*, const char* name);
    static void Description(void*, wl_output*, const char*) {}
    static void Configure(void* self, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width,
                          uint32_t height);
    static void LayerClosed(void* self, zwlr_layer_surface_v1*);
    static void FrameDone(void* self, wl_callback* callback, uint32_t);

    const WaylandGlobals& globals_; // the backend's, bound as the compositor announces them
    wl_output* output_;
    uint32_t globalName_;
    std::string name_;
    bool announced_ = false;
    int scale_ = 1, pendingScale_ = 1;
    // The current mode as the output's last `done` left it (0: none told), and whether the
    // output is turned a quarter (its pixels then run the other way).
    int modeWidth_ = 0, modeHeight_ = 0, pendingModeWidth_ = 0, pendingModeHeight_ = 0;
    bool quarterTurned_ = false, pendingQuarterTurned_ = false;
    int refreshHz_ = 60;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wl_callback* frame_ = nullptr;
    int width_ = 0, height_ = 0; // logical size, from the configure
    bool resized_ = false;
    bool closed_ = false;
    bool frameWanted_ = false;
    ChangedArea damage_;
    uint64_t showing_ = 0;
    // What the surface was last told about its buffer, so that only changes are sent.
    int shownScale_ = 1;
    int viewWidth_ = -1, viewHeight_ = -1; // -1: no viewport destination
};

} // namespace somnara::platform::display
