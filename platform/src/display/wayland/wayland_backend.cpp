// The Wayland desktop: a layer surface on the background layer of every output (or of the one
// named), all showing the same picture. The desktop is the largest output in pixels; each other
// output shows the desktop's picture scaled to it by the compositor (its viewport). The
// compositor paces the frames: a frame is wanted only once a surface's frame callback came (and
// no sooner than a lower rate asked for allows), so an output that shows nothing asks for nothing
// and costs nothing, and the display loop sleeps on the connection meanwhile. Outputs come and go
// while it runs; the connection going away is the desktop's loss.
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "display/backend_table.h"
#include "display/desktop.h"
#include "display/frame_pacer.h"
#include "display/frame_rate.h"
#include "display/quoted.h"
#include "display/wayland/layer_frames.h"
#include "display/wayland/layer_output.h"

namespace somnara::platform::display {
namespace {

// How long the compositor may take to announce its globals and outputs and to size our surfaces
// (swaylock-plugin wants a surface within about 4 s).
constexpr std::chrono::milliseconds kStartLimit{3000};
// While the compositor has not taken all our requests (its socket is full), how soon the loop
// tries again to send the rest; the descriptors it sleeps on only say when there is input.
constexpr std::chrono::milliseconds kUnsentRetry{1};

// libwayland's own complaints (a protocol error, a runtime folder missing) would be lines of
// their own on standard error: the latest is kept to end the one line that says what failed.
std::string lastComplaint; // display thread only: libwayland complains on the calling thread

void KeepComplaint(const char* format, va_list arguments) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, arguments);
    lastComplaint = text;
    while (!lastComplaint.empty() && (lastComplaint.back() == '\n' || lastComplaint.back() == ' '))
        lastComplaint.pop_back();
}

// why, with libwayland's latest complaint after it.
std::string WithComplaint(std::string why) {
    if (!lastComplaint.empty()) why += " (" + lastComplaint + ")";
    return why;
}

class WaylandBackend final : public Backend {
  public:
    explicit WaylandBackend(const WaylandOutputs& kind) : outputName_(kind.outputName) {}

    // False, with the reason, when the desktop cannot be had.
    bool Open(OpenProblem* problem) {
        std::string* error = &problem->why;
        // Read first: connecting takes WAYLAND_SOCKET out of the environment.
        const std::string compositor = CompositorNamed();
        wl_log_set_handler_client(KeepComplaint);
        display_ = wl_display_connect(nullptr); // $WAYLAND_SOCKET, else $WAYLAND_DISPLAY
        if (!display_) {
            *error = WithComplaint("there is no Wayland compositor at " + compositor);
            return false;
        }
        registry_ = wl_display_get_registry(display_);
        static const wl_registry_listener listener = {.global = Global,
                                                      .global_remove = GlobalRemove};
        wl_registry_add_listener(registry_, &listener, this);
        const auto limit = Clock::now() + kStartLimit;
        if (!Roundtrip(limit)) return Unanswered(error);
        for (const auto& [missing, name] :
             {std::pair{!globals_.layerShell,
                        "zwlr_layer_shell_v1, the protocol of layer surfaces"},
              std::pair{!globals_.compositor, "wl_compositor"}, std::pair{!globals_.shm, "wl_shm"}})
            if (missing) {
                *error = std::string("the Wayland compositor does not offer ") + name;
                problem->inRequest = true;
                return false;
            }
        // The outputs' names and scales, then the sizes of the surfaces placed on them.
        if (!Roundtrip(limit)) return Unanswered(error);
        PlaceWantedSurfaces();
        if (outputs_.empty() || !std::any_of(outputs_.begin(), outputs_.end(),
                                             [](const auto& o) { return o->Placed(); })) {
            *error = NoOutputProblem();
            problem->inRequest = !outputName_.empty() && !outputs_.empty();
            return false;
        }
        if (!DispatchUntil([&] { return AllPlacedConfigured(); }, limit)) return Unanswered(error);
        ChooseDesktop();
        frames_ = std::make_unique<LayerFrames>(globals_.shm, info_.cx, info_.cy);
        return true;
    }

    ~WaylandBackend() override {
        outputs_.clear();
        frames_.reset();
        if (globals_.viewporter) wp_viewporter_destroy(globals_.viewporter);
        if (globals_.layerShell) zwlr_layer_shell_v1_destroy(globals_.layerShell);
        if (globals_.shm) wl_shm_destroy(globals_.shm);
        if (globals_.compositor) wl_compositor_destroy(globals_.compositor);
        if (registry_) wl_registry_destroy(registry_);
        if (display_) {
            wl_display_flush(display_);
            wl_display_disconnect(display_);
        }
    }

    DesktopInfo Desktop() const override { return info_; }
    bool Offscreen() const override { return false; }
    void Sync(const std::vector<TopLevelView>& views) override {
        views_ = views;
        frames_->Sync(views);
    }

    void Present(const TopLevelView& v) override {
        if (gone_) return;
        std::string error;
        ShmBuffer* buffer = frames_->Write(v, &error);
        if (!error.empty()) Lose(error);
        if (!buffer) return;
        ++frameCount_;
        for (const auto& o : outputs_) {
            if (!o->Configured() || o->Closed()) continue;
            if (frames_->WholeChanged())
                o->AddWholeDamage();
            else
                o->AddDamage(frames_->Changed());
            if (o->WantsFrame()) o->Show(*buffer, frameCount_);
        }
        Flush();
    }

    std::vector<int> Descriptors() override {
        if (gone_) return {};
        return {wl_display_get_fd(display_)};
    }

    Clock::time_point Dispatch(InputSink& sink) override {
        if (gone_) return kNever;
        const bool wanted = CanShow();
        if (!DispatchFor(0)) {
            Lose("the connection to the Wayland compositor was lost");
            return kNever;
        }
        FollowOutputs(sink);
        if (gone_) return kNever;
        CatchUp();
        // A frame callback or a buffer's release just made a frame wanted: the loop comes round
        // at once, since nothing more is left to read.
        if (!wanted && CanShow()) return Clock::now();
        return unsent_ ? Clock::now() + kUnsentRetry : kNever;
    }

    // A frame once an output asked for one, at most at the rate asked for (-max-fps, battery).
    bool FrameWanted(Clock::time_point now) override {
        return CanShow() && pacer_.TakeIfDue(now, FrameRateCap());
    }
    // Only while an output waits for a frame our clock holds back; else the compositor's frame
    // callbacks, which Dispatch takes, make a frame wanted.
    Clock::time_point NextFrameDue() const override { return CanShow() ? pacer_.Due() : kNever; }

  private:
    // Where wl_display_connect looks, for messages.
    static std::string CompositorNamed() {
        if (const char* handed = std::getenv("WAYLAND_SOCKET"))
            return "the descriptor in WAYLAND_SOCKET " + QuotedForMessage(handed);
        if (const char* name = std::getenv("WAYLAND_DISPLAY"))
            return "WAYLAND_DISPLAY " + QuotedForMessage(name);
        return "\"wayland-0\" (WAYLAND_DISPLAY is not set)";
    }

    static void Global(void* self, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version) {
        auto* b = static_cast<WaylandBackend*>(self);
        auto bind = [&](const wl_interface* kind, uint32_t highest) {
            return wl_registry_bind(registry, name, kind, std::min(version, highest));
        };
        const std::string_view what = interface;
        if (what == wl_compositor_interface.name && !b->globals_.compositor)
            b->globals_.compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
        else if (what == wl_shm_interface.name && !b->globals_.shm)
            b->globals_.shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
        else if (what == zwlr_layer_shell_v1_interface.name && !b->globals_.layerShell)
            b->globals_.layerShell =
                static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 4));
        else if (what == wp_viewporter_interface.name && !b->globals_.viewporter)
            b->globals_.viewporter = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
        else if (what == wl_output_interface.name)
            b->outputs_.push_back(std::make_unique<LayerOutput>(
                b->globals_, static_cast<wl_output*>(bind(&wl_output_interface, 4)), name));
    }

    static void GlobalRemove(void* self, wl_registry*, uint32_t name) {
        auto* b = static_cast<WaylandBackend*>(self);
        std::erase_if(b->outputs_, [&](const auto& o) { return o->GlobalName() == name; });
        b->outputsChanged_ = true;
    }

    bool Wanted(const LayerOutput& o) const {
        return outputName_.empty() || o.Name() == outputName_;
    }

    void PlaceWantedSurfaces() {
        for (const auto& o : outputs_)
            if (o->Announced() && !o->Placed() && Wanted(*o)) {
                // Outputs created before the layer shell was bound get it now.
                o->Place();
                outputsChanged_ = true;
            }
    }

    bool AllPlacedConfigured() const {
        return std::all_of(outputs_.begin(), outputs_.end(), [](const auto& o) {
            return !o->Placed() || o->Configured() || o->Closed();
        });
    }

    std::string NoOutputProblem() const {
        if (outputs_.empty()) return "the Wayland compositor has no outputs to draw on";
        std::string names;
        for (const auto& o : outputs_)
            names += (names.empty() ? "" : ", ") + QuotedForMessage(o->Name());
        return "the Wayland compositor has no output named " + QuotedForMessage(outputName_) +
               " (it has " + names + ")";
    }

    bool Unanswered(std::string* error) {
        *error = wl_display_get_error(display_)
                     ? WithComplaint("the connection to the Wayland compositor was lost")
                     : "the Wayland compositor did not answer within " +
                           std::to_string(kStartLimit.count() / 1000) + " s";
        return false;
    }

    // The largest output in pixels is the desktop (the first of equals, so that it stays put).
    void ChooseDesktop() {
        int width = 0, height = 0, refresh = 60;
        for (const auto& o : outputs_) {
            if (!o->Placed() || !o->Configured() || o->Closed()) continue;
            if (long(o->PixelWidth()) * o->PixelHeight() > long(width) * height) {
                width = o->PixelWidth();
                height = o->PixelHeight();
                refresh = o->RefreshHz();
            }
        }
        if (width == 0) return; // no output now: the desktop keeps its size until one comes
        info_.cx = width;
        info_.cy = height;
        info_.depth = 32;
        info_.refreshHz = refresh;
    }

    // Surfaces for outputs that came, surfaces that went; the desktop follows the largest.
    void FollowOutputs(InputSink& sink) {
        PlaceWantedSurfaces();
        bool resized = false;
        for (const auto& o : outputs_)
            resized = o->TakeResized() || resized;
        const bool closed = std::erase_if(outputs_, [](const auto& o) { return o->Closed(); }) > 0;
        if (!resized && !outputsChanged_ && !closed) return;
        outputsChanged_ = false;
        // A surface closed while its output stays, with no other left, is the compositor (or a
        // locker ending) taking the desktop away.
        if (closed && std::none_of(outputs_.begin(), outputs_.end(),
                                   [](const auto& o) { return o->Placed(); })) {
            Lose("the Wayland compositor closed the layer surface");
            return;
        }
        const LONG cx = info_.cx, cy = info_.cy;
        ChooseDesktop();
        if (info_.cx != cx || info_.cy != cy) {
            // Buffers of the new size; the compositor keeps what it shows.
            frames_ = std::make_unique<LayerFrames>(globals_.shm, info_.cx, info_.cy);
            frames_->Sync(views_);
            sink.DesktopResized(info_.cx, info_.cy);
        }
    }

    // An output that was not ready for the newest frame (a new one, one whose refresh came
    // later) shows it as soon as it asks, before the module draws the next: every output shows
    // the same picture.
    void CatchUp() {
        ShmBuffer* newest = frames_->Newest();
        if (!newest) return;
        bool shown = false;
        for (const auto& o : outputs_)
            if (o->WantsFrame() && o->Showing() != frameCount_) {
                o->Show(*newest, frameCount_);
                shown = true;
            }
        if (shown) Flush();
    }

    // Whether an output asked for a frame and there is a buffer to write it into.
    bool CanShow() const {
        return !gone_ && frames_->CanWrite() &&
               std::any_of(outputs_.begin(), outputs_.end(),
                           [](const auto& o) { return o->WantsFrame(); });
    }

    void Flush() {
        const bool sent = wl_display_flush(display_) >= 0;
        unsent_ = !sent && errno == EAGAIN;
        if (!sent && !unsent_) Lose("the connection to the Wayland compositor was lost");
    }

    // Reads and dispatches what the compositor sent within timeoutMs. False when the connection
    // is lost.
    bool DispatchFor(int timeoutMs) {
        while (wl_display_prepare_read(display_) != 0)
            if (wl_display_dispatch_pending(display_) < 0) return false;
        pollfd fd{wl_display_get_fd(display_), POLLIN, 0};
        if (wl_display_flush(display_) < 0) {
            if (errno != EAGAIN) {
                wl_display_cancel_read(display_);
                return false;
            }
            fd.events |= POLLOUT;
        }
        unsent_ = fd.events & POLLOUT;
        if (poll(&fd, 1, timeoutMs) > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR))) {
            if (wl_display_read_events(display_) < 0) return false;
        } else {
            wl_display_cancel_read(display_);
        }
        return wl_display_dispatch_pending(display_) >= 0;
    }

    bool DispatchUntil(const std::function<bool()>& done, Clock::time_point limit) {
        while (!done()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now());
            if (left.count() <= 0 || !DispatchFor(int(left.count()) + 1)) return false;
            PlaceWantedSurfaces();
        }
        return true;
    }

    // A round trip that gives up at the limit instead of waiting for ever.
    bool Roundtrip(Clock::time_point limit) {
        bool answered = false;
        wl_callback* sync = wl_display_sync(display_);
        static const wl_callback_listener listener = {
            .done = [](void* flag, wl_callback*, uint32_t) { *static_cast<bool*>(flag) = true; }};
        wl_callback_add_listener(sync, &listener, &answered);
        const bool ok = DispatchUntil([&] { return answered; }, limit);
        wl_callback_destroy(sync);
        return ok;
    }

    void Lose(const std::string& why) {
        if (gone_) return;
        gone_ = true;
        ReportDesktopLost(WithComplaint(why));
    }

    std::string outputName_; // empty: every output
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    WaylandGlobals globals_;
    std::vector<std::unique_ptr<LayerOutput>> outputs_;
    std::unique_ptr<LayerFrames> frames_; // the desktop's pictures
    uint64_t frameCount_ = 0;             // frames written: the newest one's number
    DesktopInfo info_;
    std::vector<TopLevelView> views_;
    bool outputsChanged_ = false;
    bool unsent_ = false; // requests wait for room in the connection's socket
    FramePacer pacer_;
    bool gone_ = false; // the connection went away: nothing more is drawn
};

} // namespace

std::unique_ptr<Backend> OpenWaylandLayerBackend(const DesktopKind& kind, OpenProblem* problem) {
    auto b = std::make_unique<WaylandBackend>(std::get<WaylandOutputs>(kind));
    if (!b->Open(problem)) return nullptr;
    return b;
}

} // namespace somnara::platform::display
