// The backend on a real display: one SDL window per showing top-level window. A borderless
// window that covers the desktop is full screen (desktop mode) and on top; frames and dialogs are
// ordinary managed windows; other top-level windows are borderless windows at their place. Each
// window shows its surface through the window's own pixels (on X11 a shared-memory image): only
// what changed is copied and sent, and no renderer is involved. The input of windows drawn by
// Dear ImGui (dialogs) goes to them as neutral input events as it arrives. Frames are paced by
// our clock at the display's rate; the loop waits on SDL's X connection for events.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "display/backend_table.h"
#include "display/display_thread.h"
#include "display/frame_pacer.h"
#include "display/frame_rate.h"
#include "display/quoted.h"
#include "display/sdl/gone_window_errors.h"
#include "display/sdl/keyboard_grab.h"
#include "display/sdl/saver_pointer.h"
#include "display/sdl/sdl_input_event.h"
#include "display/sdl/sdl_keys.h"
#include "display/sdl/work_area.h"

namespace somnara::platform::display {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The display the environment names, for messages.
std::string NamedDisplay() {
    if (!Env("DISPLAY").empty()) return QuotedForMessage(Env("DISPLAY"));
    return "WAYLAND_DISPLAY=" + QuotedForMessage(Env("WAYLAND_DISPLAY"));
}

struct Native {
    SDL_Window* window = nullptr;
    SDL_Surface* screen = nullptr; // the window's own pixels, as last used
    bool wholeNeeded = true;       // the window's pixels do not hold the last frame shown
    bool managed = false, fullscreen = false, shown = false;
    bool hosted = false; // a dialog: it keeps the pointer, which saver windows hide
    bool fitted = false; // a managed window was brought inside the work area, frame included
    int fitTries = 0;
    LONG x = 0, y = 0, cx = 0, cy = 0; // as last placed, desktop coordinates
    std::vector<PixelRect> changed;    // reused frame to frame
    std::vector<SDL_Rect> sent;
};

class SdlBackend final : public Backend {
  public:
    bool Open(const SdlDesktop& t, std::string* error) {
        // The host handles SIGINT and SIGTERM itself; SDL must not turn them into quit events.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Only the kind of display the environment names: SDL would otherwise go on to its
        // off-screen driver, and a person would wait for a window that never comes.
        const bool x11 = !Env("DISPLAY").empty(), wayland = !Env("WAYLAND_DISPLAY").empty();
        if (Env("SDL_VIDEODRIVER").empty() && x11 != wayland)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "wayland");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *error = "the display " + NamedDisplay() + " cannot be opened (" + SDL_GetError() + ")";
            return false;
        }
        SDL_DisplayMode mode;
        if (t.monitor >= SDL_GetNumVideoDisplays() ||
            SDL_GetDesktopDisplayMode(t.monitor, &mode) != 0) {
            *error = std::string("no desktop mode for monitor ") + std::to_string(t.monitor) +
                     ": " + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        SDL_Rect bounds;
        SDL_GetDisplayBounds(t.monitor, &bounds);
        originX_ = bounds.x;
        originY_ = bounds.y;
        info_.cx = mode.w;
        info_.cy = mode.h;
        info_.depth = SDL_BYTESPERPIXEL(mode.format) == 4 ? 32 : SDL_BITSPERPIXEL(mode.format);
        info_.refreshHz = mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        opened_ = true;
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // The window's pixels straight to the window system; a texture in between (software GL
        // where there is no GPU) costs many times the copy. SDL's wayland driver has no such
        // path: its window surface is always a texture, and forbidding that shows no window.
        if (std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") != 0)
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
        // Events another thread puts into SDL's queue pass no descriptor the loop waits on.
        displayThread_ = std::this_thread::get_id();
        SDL_SetEventFilter(TakeEventFromOtherThread, this);
        return true;
    }

    ~SdlBackend() override {
        if (opened_) SDL_SetEventFilter(nullptr, nullptr);
        keyboard_.Release();
        for (auto& [h, n] : natives_)
            Close(n);
        natives_.clear();
        pointer_.Release();
        if (opened_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    DesktopInfo Desktop() const override { return info_; }
    bool Offscreen() const override { return false; }

    void Sync(const std::vector<TopLevelView>& views) override {
        std::vector<HWND> order;
        keyboardHolder_ = 0;
        for (auto& v : views) {
            if (!v.showing || v.cx <= 0 || v.cy <= 0) continue;
            order.push_back(v.hwnd);
            Place(natives_[v.hwnd], v);
            if (v.holdsKeyboard) keyboardHolder_ = v.hwnd;
        }
        for (auto it = natives_.begin(); it != natives_.end();) {
            if (std::find(order.begin(), order.end(), it->first) == order.end()) {
                Close(it->second);
                it = natives_.erase(it);
            } else {
                ++it;
            }
        }
        if (order != stacking_) {
            // Raise from the bottom up, so the topmost ends on top.
            for (auto it = order.rbegin(); it != order.rend(); ++it)
                SDL_RaiseWindow(natives_[*it].window);
            stacking_ = order;
        }
        if (keyboard_.window() && keyboard_.window() != HolderWindow()) keyboard_.Release();
        HoldKeyboard(); // showing and closing windows may have let it go
    }

    void Present(const TopLevelView& v) override {
        auto it = natives_.find(v.hwnd);
        if (it == natives_.end() || !it->second.window || !v.surface) return;
        Native& n = it->second;
        if (n.managed && !n.fitted) n.fitted = FitInWorkArea(n.window, ++n.fitTries);
        SDL_Surface* screen = SDL_GetWindowSurface(n.window);
        if (!screen) return;
        if (screen != n.screen) n.wholeNeeded = true; // made anew (the window was resized)
        n.screen = screen;
        n.sent.clear();
        bool whole = n.wholeNeeded;
        {
            std::lock_guard lk(v.surface->m);
            const int w = std::min<int>(v.surface->width, screen->w);
            const int h = std::min<int>(v.surface->height, screen->h);
            whole = !TakeChanges(*v.surface, n.changed) || whole;
            if (whole) {
                if (w < screen->w || h < screen->h) SDL_FillRect(screen, nullptr, 0);
                n.changed.assign(1, PixelRect{0, 0, w, h});
            }
            for (const PixelRect& r : n.changed) {
                SDL_Rect c{std::max<int>(r.x, 0), std::max<int>(r.y, 0), 0, 0};
                c.w = std::min<int>(r.x + r.cx, w) - c.x;
                c.h = std::min<int>(r.y + r.cy, h) - c.y;
                if (c.w <= 0 || c.h <= 0) continue;
                const uint32_t* from =
                    v.surface->pixels.data() + size_t(c.y) * v.surface->width + c.x;
                auto* to = static_cast<Uint8*>(screen->pixels) + size_t(c.y) * screen->pitch +
                           size_t(c.x) * screen->format->BytesPerPixel;
                SDL_ConvertPixels(c.w, c.h, SDL_PIXELFORMAT_RGB888, from, v.surface->width * 4,
                                  screen->format->format, to, screen->pitch);
                n.sent.push_back(c);
            }
        }
        if (whole) n.sent.assign(1, SDL_Rect{0, 0, screen->w, screen->h});
        n.wholeNeeded = false;
        if (!n.hosted) pointer_.HideOver(n.window); // SDL's cursor calls may have shown it again
        if (!n.sent.empty())
            SDL_UpdateWindowSurfaceRects(n.window, n.sent.data(), int(n.sent.size()));
    }

    std::vector<int> Descriptors() override {
        if (connection_ < 0) return {};
        return {connection_};
    }

    Clock::time_point Dispatch(InputSink& sink) override {
        // Again after a refusal: the server says no while another client holds the keyboard.
        if (!keyboard_.window()) HoldKeyboard();
        std::deque<SDL_Event> events;
        {
            std::lock_guard lk(fromOtherThreadsLock_);
            events.swap(fromOtherThreads_);
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            events.push_back(e);
            // SDL let the keyboard go if the event moved the focus: take it back at once.
            if (e.type == SDL_WINDOWEVENT) HoldKeyboard();
        }
        for (const SDL_Event& event : events)
            Handle(event, sink);
        // A window system whose connection SDL does not tell is looked at once a frame.
        if (connection_ < 0 && !natives_.empty()) return Clock::now() + FramePeriod();
        return kNever;
    }

    bool FrameWanted(Clock::time_point now) override {
        return pacer_.TakeIfDue(now, FrameRateCap());
    }
    Clock::time_point NextFrameDue() const override { return pacer_.Due(); }

  private:
    // SDL's event filter: an event pushed by another thread is taken into a queue of our own and
    // the loop woken (SDL calls filters before it queues the event, so a wake-up alone could come
    // too early); SDL's own events, queued on the display thread, pass.
    static int TakeEventFromOtherThread(void* data, SDL_Event* event) {
        auto& backend = *static_cast<SdlBackend*>(data);
        if (std::this_thread::get_id() == backend.displayThread_) return 1;
        {
            std::lock_guard lk(backend.fromOtherThreadsLock_);
            backend.fromOtherThreads_.push_back(*event);
        }
        WakeDisplayLoop();
        return 0;
    }

    static Clock::duration FramePeriod() {
        return std::chrono::nanoseconds(1000000000 / std::max(1, FrameRateCap()));
    }

    // The descriptor of SDL's connection to the X server, once a window shows which it is.
    void LearnConnection(SDL_Window* window) {
        if (connection_ >= 0) return;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
            connection_ = ConnectionNumber(info.info.x11.display);
            PassGoneWindowErrors(info.info.x11.display);
        }
    }

    // The SDL window of the window that holds the keyboard, or null.
    SDL_Window* HolderWindow() const {
        auto it = natives_.find(keyboardHolder_);
        return it == natives_.end() ? nullptr : it->second.window;
    }

    void HoldKeyboard() {
        if (SDL_Window* window = HolderWindow()) keyboard_.TakeFor(window);
    }

    // SDL's top-left origin from the window system's bottom-left one.
    int SdlX(const TopLevelView& v) const { return originX_ + v.x; }
    int SdlY(const TopLevelView& v) const { return originY_ + info_.cy - (v.y + v.cy); }

    void Place(Native& n, const TopLevelView& v) {
        // SDL minimises a full-screen window when another one shows; the keyboard's holder lies
        // under the others and must stay mapped to keep the keyboard.
        bool fullscreen = !v.managed && !v.holdsKeyboard && v.x <= 0 && v.y <= 0 &&
                          v.x + v.cx >= info_.cx && v.y + v.cy >= info_.cy;
        if (n.window && (n.managed != v.managed || n.fullscreen != fullscreen)) Close(n);
        if (!n.window) {
            Uint32 flags = SDL_WINDOW_HIDDEN;
            if (!v.managed) flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
            if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALWAYS_ON_TOP;
            // A frame may be resized; a dialog keeps its template's size, so the window manager
            // offers no resize handle along its bottom edge.
            if (v.managed && !v.hosted) flags |= SDL_WINDOW_RESIZABLE;
            n.window = SDL_CreateWindow(v.title.c_str(), SdlX(v), SdlY(v), v.cx, v.cy, flags);
            if (!n.window) {
                SDL_Log("platform: display: a window cannot be opened: %s", SDL_GetError());
                return;
            }
            n.managed = v.managed;
            n.hosted = v.hosted;
            n.fullscreen = fullscreen;
            n.x = v.x;
            n.y = v.y;
            n.cx = v.cx;
            n.cy = v.cy;
            windows_[SDL_GetWindowID(n.window)] = v.hwnd;
            LearnConnection(n.window);
        }
        if (!fullscreen && (n.x != v.x || n.y != v.y || n.cx != v.cx || n.cy != v.cy)) {
            SDL_SetWindowPosition(n.window, SdlX(v), SdlY(v));
            SDL_SetWindowSize(n.window, v.cx, v.cy);
            n.x = v.x;
            n.y = v.y;
            n.cx = v.cx;
            n.cy = v.cy;
        }
        if (SDL_GetWindowTitle(n.window) != v.title) SDL_SetWindowTitle(n.window, v.title.c_str());
        if (!n.shown) {
            SDL_ShowWindow(n.window);
            n.shown = true;
            if (!n.hosted) pointer_.HideOver(n.window);
        }
        if (n.managed) n.fitted = FitInWorkArea(n.window, n.fitTries = 0);
    }

    void Close(Native& n) {
        if (n.window && n.window == keyboard_.window()) keyboard_.Forget();
        if (n.window) windows_.erase(SDL_GetWindowID(n.window));
        if (n.window) SDL_DestroyWindow(n.window);
        n = Native{};
    }

    HWND WindowOf(Uint32 id) const {
        auto it = windows_.find(id);
        return it == windows_.end() ? 0 : it->second;
    }

    void Handle(const SDL_Event& e, InputSink& sink) {
        Uint32 id = 0;
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            id = e.key.windowID;
            break;
        case SDL_TEXTINPUT:
            id = e.text.windowID;
            break;
        case SDL_MOUSEMOTION:
            id = e.motion.windowID;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            id = e.button.windowID;
            break;
        case SDL_MOUSEWHEEL:
            id = e.wheel.windowID;
            break;
        case SDL_WINDOWEVENT:
            id = e.window.windowID;
            break;
        default:
            return;
        }
        // Text carries no modifiers: it was typed with those of the key event before it.
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP)
            altHeld_ = (e.key.keysym.mod & KMOD_ALT) != 0;
        HWND top = WindowOf(id);
        // SDL names the window it last saw take the focus: none, or one already gone, while the
        // window manager moves the focus between ours. Held keys are the holder's whatever it says.
        const bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
        if (key && HolderWindow()) top = keyboardHolder_;
        if (!top) return;
        if (e.type == SDL_WINDOWEVENT) {
            WindowEvent(top, e, sink);
            return;
        }
        const auto event = SdlInputEvent(e, altHeld_);
        if (!event || sink.HostedInput(top, *event)) return;
        using Kind = input::InputEvent::Kind;
        switch (event->kind) {
        case Kind::KeyDown:
        case Kind::KeyRepeat:
        case Kind::KeyUp: {
            const input::CharMessage k = input::ToCharMessage(event->key);
            sink.Key(top, k.virtualKey, k.character, event->key.alt, event->kind != Kind::KeyUp,
                     event->kind == Kind::KeyRepeat);
            break;
        }
        case Kind::Move:
            sink.Mouse(top, event->x, event->yFromTop, 0, false);
            break;
        case Kind::ButtonDown:
        case Kind::ButtonUp:
            sink.Mouse(top, event->x, event->yFromTop, event->button,
                       event->kind == Kind::ButtonDown);
            break;
        case Kind::Text:
            break;
        }
    }

    void WindowEvent(HWND top, const SDL_Event& e, InputSink& sink) {
        auto it = natives_.find(top);
        if (it == natives_.end()) return;
        Native& n = it->second;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int x, y, w, h;
            SDL_GetWindowPosition(n.window, &x, &y);
            SDL_GetWindowSize(n.window, &w, &h);
            // Back to the window system's bottom-left origin.
            LONG px = x - originX_, py = info_.cy - ((y - originY_) + h);
            if (n.fullscreen) px = py = 0;
            n.x = px;
            n.y = py;
            n.cx = w;
            n.cy = h;
            sink.Placed(top, px, py, w, h);
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            sink.Minimized(top, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            sink.Minimized(top, false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            sink.CloseAsked(top);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The window's pixels still hold the last frame: send them again.
            if (n.screen) SDL_UpdateWindowSurface(n.window);
            break;
        default:
            break;
        }
    }

    bool opened_ = false; // SDL video was initialised (and must be quit)
    DesktopInfo info_;
    int originX_ = 0, originY_ = 0;
    std::unordered_map<HWND, Native> natives_;
    std::unordered_map<Uint32, HWND> windows_;
    bool altHeld_ = false; // Alt was down at the latest key event
    std::vector<HWND> stacking_;
    SaverPointer pointer_;
    HWND keyboardHolder_ = 0; // the showing window that takes every key, 0 for none
    KeyboardGrab keyboard_;
    FramePacer pacer_;
    int connection_ = -1; // SDL's X connection; -1 until known, or on other window systems
    std::thread::id displayThread_;
    std::mutex fromOtherThreadsLock_;
    std::deque<SDL_Event> fromOtherThreads_; // pushed by other threads, for the next Dispatch
};

} // namespace

std::unique_ptr<Backend> OpenSdlBackend(const DesktopKind& kind, OpenProblem* problem) {
    auto b = std::make_unique<SdlBackend>();
    if (!b->Open(std::get<SdlDesktop>(kind), &problem->why)) return nullptr;
    return b;
}

} // namespace somnara::platform::display
