// One output's layer surface: its creation, the compositor's events about the output and the
// surface, and the commit of each frame.
#include "display/wayland/layer_output.h"

namespace somnara::platform::display {

namespace {

// A size of 0 lets the compositor choose only along an axis whose two opposite edges are both
// anchored, so Place needs all four.
constexpr uint32_t kAllEdges =
    ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
// The namespace compositors know background surfaces by (their rules for wallpapers use it).
constexpr const char* kLayerNamespace = "wallpaper";

} // namespace

LayerOutput::LayerOutput(const WaylandGlobals& globals, wl_output* output, uint32_t globalName)
    : globals_(globals), output_(output), globalName_(globalName) {
    // Static because libwayland keeps the pointer, not a copy. Every event needs a handler, even
    // the ignored description: libwayland aborts on an event whose entry is null.
    static const wl_output_listener listener = {.geometry = Geometry,
                                                .mode = Mode,
                                                .done = Done,
                                                .scale = Scale,
                                                .name = OutputName,
                                                .description = Description};
    wl_output_add_listener(output_, &listener, this);
}

// A pending frame callback goes first, since it still points at this object. The layer surface is
// the wl_surface's role and has to go before it. Outputs bound at a version without the release
// request can only be destroyed on our side.
LayerOutput::~LayerOutput() {
    if (frame_) wl_callback_destroy(frame_);
    if (viewport_) wp_viewport_destroy(viewport_);
    if (layer_) zwlr_layer_surface_v1_destroy(layer_);
    if (surface_) wl_surface_destroy(surface_);
    if (wl_output_get_version(output_) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output_);
    else
        wl_output_destroy(output_);
}

// Call it once: the members are overwritten here, not released. No buffer may be attached until
// the first configure has come and been acknowledged.
void LayerOutput::Place() {
    surface_ = wl_compositor_create_surface(globals_.compositor);
    // Input goes to whatever lies above, or nowhere: an empty input region.
    wl_region* none = wl_compositor_create_region(globals_.compositor);
    wl_surface_set_input_region(surface_, none);
    // The surface took a copy of the region's state, so the region need not outlive the request.
    wl_region_destroy(none);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(globals_.layerShell, surface_, output_,
                                                   ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND,
                                                   kLayerNamespace);
    static const zwlr_layer_surface_v1_listener listener = {.configure = Configure,
                                                            .closed = LayerClosed};
    zwlr_layer_surface_v1_add_listener(layer_, &listener, this);
    zwlr_layer_surface_v1_set_size(layer_, 0, 0);
    zwlr_layer_surface_v1_set_anchor(layer_, kAllEdges);
    // -1 keeps the surface at the output's full size instead of moving it out of the space panels
    // reserve.
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    if (globals_.viewporter) viewport_ = wp_viewporter_get_viewport(globals_.viewporter, surface_);
    wl_surface_commit(surface_); // without a buffer: asks for the first configure
}

// Example: a 3840x2160 mode shown at a logical 2560x1440 with whole scale 2 gives 3840 with a
// viewport and 2560 * 2 = 5120 without. Turned a quarter, the same mode is 2160 wide.
int LayerOutput::PixelWidth() const {
    if (!viewport_ || modeWidth_ <= 0) return width_ * scale_;
    return quarterTurned_ ? modeHeight_ : modeWidth_;
}

int LayerOutput::PixelHeight() const {
    if (!viewport_ || modeHeight_ <= 0) return height_ * scale_;
    return quarterTurned_ ? modeWidth_ : modeHeight_;
}

// Done and Configure both set the flag, so several changes between two calls are reported once.
bool LayerOutput::TakeResized() {
    const bool resized = resized_;
    resized_ = false;
    return resized;
}

// The rectangles are in the picture's pixels and gather until Show sends them, so an output that
// skips frames still learns of all their changes.
void LayerOutput::AddDamage(const std::vector<PixelRect>& rects) {
    for (const PixelRect& r : rects)
        damage_.Add(r);
}

// The requests up to the commit only gather pending state, which the compositor applies as one.
// Call it only while WantsFrame() holds: frame_ is then null, and no pending callback is
// overwritten.
void LayerOutput::Show(ShmBuffer& buffer, uint64_t frame) {
    // A buffer of the surface's size times the scale needs no viewport, any other one does.
    const bool exact = buffer.Width() == width_ * scale_ && buffer.Height() == height_ * scale_;
    // For a logical 2560x1440 at scale 2, a 5120x2880 buffer is exact and keeps scale 2. A
    // 3840x2160 one goes out at scale 1 with the viewport destination 2560x1440. Without a
    // viewport the output's scale is all there is.
    const int scale = exact || !viewport_ ? scale_ : 1;
    if (scale != shownScale_) {
        wl_surface_set_buffer_scale(surface_, scale);
        shownScale_ = scale;
    }
    // -1 for both unsets the destination, so a size left from an earlier buffer does not stretch
    // an exact one.
    const int viewWidth = exact || !viewport_ ? -1 : width_;
    const int viewHeight = exact || !viewport_ ? -1 : height_;
    if (viewport_ && (viewWidth != viewWidth_ || viewHeight != viewHeight_)) {
        wp_viewport_set_destination(viewport_, viewWidth, viewHeight);
        viewWidth_ = viewWidth;
        viewHeight_ = viewHeight;
    }
    wl_surface_attach(surface_, buffer.Handle(), 0, 0);
    if (damage_.Whole())
        wl_surface_damage_buffer(surface_, 0, 0, buffer.Width(), buffer.Height());
    else
        for (const PixelRect& r : damage_.Rects())
            wl_surface_damage_buffer(surface_, r.x, r.y, r.cx, r.cy);
    damage_.Clear();
    // The callback belongs to the next commit, so it must be requested before it.
    frame_ = wl_surface_frame(surface_);
    static const wl_callback_listener listener = {.done = FrameDone};
    wl_callback_add_listener(frame_, &listener, this);
    frameWanted_ = false;
    wl_surface_commit(surface_);
    // From here until the release event the buffer counts as busy and must not be written.
    buffer.Attached();
    showing_ = frame;
}

void LayerOutput::Geometry(void* self, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                           const char*, const char*, int32_t transform) {
    // The odd transforms are the 90 and 270 degree turns, mirrored or not; only these swap width
    // and height.
    static_cast<LayerOutput*>(self)->pendingQuarterTurned_ = transform % 2 == 1;
}

void LayerOutput::Mode(void* self, wl_output*, uint32_t flags, int32_t width, int32_t height,
                       int32_t refresh) {
    auto* o = static_cast<LayerOutput*>(self);
    // An output may list modes it is not using.
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    o->pendingModeWidth_ = width;
    o->pendingModeHeight_ = height;
    // The refresh comes in millihertz and is rounded: 59940 gives 60440 / 1000 = 60. For 0,
    // unknown, the earlier value stays.
    if (refresh > 0) o->refreshHz_ = (refresh + 500) / 1000;
}

// Geometry, mode and scale arrive as separate events and take effect together here, so no size is
// computed from a half-told change. A done that changes none of them causes no redraw.
void LayerOutput::Done(void* self, wl_output*) {
    auto* o = static_cast<LayerOutput*>(self);
    o->announced_ = true;
    if (o->pendingScale_ != o->scale_ || o->pendingModeWidth_ != o->modeWidth_ ||
        o->pendingModeHeight_ != o->modeHeight_ || o->pendingQuarterTurned_ != o->quarterTurned_) {
        o->scale_ = o->pendingScale_;
        o->modeWidth_ = o->pendingModeWidth_;
        o->modeHeight_ = o->pendingModeHeight_;
        o->quarterTurned_ = o->pendingQuarterTurned_;
        o->resized_ = true;
        o->damage_.AddWhole();
    }
}

void LayerOutput::Scale(void* self, wl_output*, int32_t factor) {
    static_cast<LayerOutput*>(self)->pendingScale_ = factor > 0 ? factor : 1;
}

void LayerOutput::OutputName(void* self, wl_output*, const char* name) {
    static_cast<LayerOutput*>(self)->name_ = name;
}

void LayerOutput::Configure(void* self, zwlr_layer_surface_v1* layer, uint32_t serial,
                            uint32_t width, uint32_t height) {
    auto* o = static_cast<LayerOutput*>(self);
    // The acknowledgement has to precede the commit that answers this configure; Show makes that
    // commit later.
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    if (int(width) != o->width_ || int(height) != o->height_) {
        o->width_ = int(width);
        o->height_ = int(height);
        o->resized_ = true;
        o->damage_.AddWhole();
    }
    // A configure without a frame since asks for one: the surface must show something new.
    if (!o->frame_) o->frameWanted_ = true;
}

// Only noted here: WantsFrame() turns false, and the objects live until the destructor.
void LayerOutput::LayerClosed(void* self, zwlr_layer_surface_v1*) {
    static_cast<LayerOutput*>(self)->closed_ = true;
}

void LayerOutput::FrameDone(void* self, wl_callback* callback, uint32_t) {
    auto* o = static_cast<LayerOutput*>(self);
    wl_callback_destroy(callback);
    // The callback fires once and is destroyed above; a pointer left here would be destroyed again
    // by the destructor and would keep Configure from asking for a frame.
    o->frame_ = nullptr;
    o->frameWanted_ = true;
}

} // namespace somnara::platform::display
