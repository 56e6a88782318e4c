// The display thread: start-up and choice of backend, the loop, and the calls the rest of the
// platform and the host make into it.
#include "display/display_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "display/desktop.h"
#include "display/display_link.h"
#include "display/frame_pacer.h"
#include "display/frame_rate.h"
#include "display/imgui_runner.h"
#include "display/input_router.h"
#include "display/surface_store.h"
#include "display/window_title.h"
#include "somnara/display.h"
#include "window/window_system.h"

namespace somnara::platform::display {
namespace {

using Clock = std::chrono::steady_clock;
// The longest the loop waits for the backend's events before it looks at its tasks again.
constexpr int kLongestPumpMs = 4;

struct Task {
    std::function<void()> run;
    bool done = false;
};

struct State {
    std::mutex m;
    std::condition_variable cv;
    DisplayOptions options;
    bool started = false, ready = false, stopping = false;
    DesktopInfo desktop;
    std::string problem;           // why the display asked for is not in use
    bool problemInRequest = false; // the problem lies in what was asked for
    bool offscreen = true;
    std::thread thread;
    std::thread::id threadId;
    std::deque<std::shared_ptr<Task>> tasks;
    std::unique_ptr<Backend> backend;
    std::atomic<bool> layoutDirty{true};
    std::atomic<bool> wake{false};
};

State& S() {
    static auto* s = new State; // outlives every static that may still ask for it at exit
    return *s;
}

std::atomic<bool> userInput{false};
std::atomic<uint64_t> inputClears{0}; // bumped by ClearUserInput: the pointer's rest is found anew

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool HeadlessAsked(const DisplayOptions& o) {
    return o.headless || EnvironmentAsksHeadless();
}

bool NoDisplayNamed() {
    return Env("DISPLAY").empty() && Env("WAYLAND_DISPLAY").empty();
}

DesktopTarget TargetFrom(const DisplayOptions& o) {
    DesktopTarget t;
    t.foreignWindow = o.foreignWindow && !o.headless;
    t.foreignWindowId = o.foreignWindowId;
    t.layer = o.layer && !o.headless;
    t.outputName = o.outputName;
    t.offscreen = !t.foreignWindow && !t.layer && (HeadlessAsked(o) || NoDisplayNamed());
    t.width = o.width;
    t.height = o.height;
    t.depth = o.depth;
    if (t.width <= 0 || t.height <= 0) {
        window::Complain("display", "the off-screen desktop needs a positive size, not " +
                                        std::to_string(o.width) + "x" + std::to_string(o.height) +
                                        "; using 1024x768");
        t.width = 1024;
        t.height = 768;
    }
    return t;
}

// Why the desktop asked for by o cannot be had before any backend is tried, empty when it can.
std::string MissingDisplay(const DisplayOptions& o) {
    if (HeadlessAsked(o) || o.foreignWindow || o.layer || !NoDisplayNamed()) return "";
    return "there is no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
}

// The window system's top-level windows as the backend sees them, topmost first.
std::vector<TopLevelView> CollectViews() {
    std::vector<TopLevelView> views;
    window::Guard g(window::WindowLock());
    window::Window& desk = window::Desktop();
    for (HWND h : desk.children) {
        window::Window* w = window::Find(h);
        if (!w) continue;
        TopLevelView v;
        v.hwnd = h;
        v.x = w->x;
        v.y = w->y;
        v.cx = w->cx;
        v.cy = w->cy;
        v.showing = window::IsShowing(*w);
        v.hosted = IsHosted(h);
        v.managed = w->isFrame || v.hosted;
        v.title = ShownTitle(*w);
        views.push_back(std::move(v));
    }
    return views;
}

void RunTasks(State& s) {
    for (;;) {
        std::shared_ptr<Task> t;
        {
            std::lock_guard lk(s.m);
            if (s.tasks.empty()) return;
            t = s.tasks.front();
            s.tasks.pop_front();
        }
        t->run();
        std::lock_guard lk(s.m);
        t->done = true;
        s.cv.notify_all();
    }
}

// Whether a higher showing window of this process hides all of v (views are topmost first).
bool Covered(const std::vector<TopLevelView>& views, const TopLevelView& v) {
    for (const TopLevelView& above : views) {
        if (&above == &v) return false;
        if (above.showing && above.x <= v.x && above.y <= v.y && above.x + above.cx >= v.x + v.cx &&
            above.y + above.cy >= v.y + v.cy)
            return true;
    }
    return false;
}

// Shows every surface that changed since it was last shown and lets waiting blitters go on. The
// blitter of a window that is not seen keeps waiting: nobody would see its frames.
void PresentChanged(Backend& backend, std::vector<TopLevelView>& views,
                    std::unordered_map<HWND, uint64_t>& shown) {
    for (auto& v : views) {
        if (!v.showing || Covered(views, v)) continue;
        v.surface = ExistingSurfaceOf(v.hwnd);
        if (!v.surface) continue;
        uint64_t version;
        {
            std::lock_guard lk(v.surface->m);
            version = v.surface->version;
        }
        if (shown[v.hwnd] != version) {
            backend.Present(v);
            shown[v.hwnd] = version;
        }
        std::lock_guard lk(v.surface->m);
        if (v.surface->framePending) {
            v.surface->framePending = false;
            v.surface->cv.notify_all();
        }
    }
}

void Loop(State& s) {
    Backend& backend = *s.backend;
    InputRouter router;
    std::vector<TopLevelView> views;
    std::unordered_map<HWND, uint64_t> shown;
    FramePacer pacer;
    for (;;) {
        {
            std::unique_lock lk(s.m);
            if (s.stopping) break;
            if (backend.Offscreen()) {
                // Nothing to show off screen: sleep until asked for something.
                s.cv.wait_for(lk, std::chrono::milliseconds(50), [&] {
                    return s.stopping || !s.tasks.empty() || s.layoutDirty || s.wake;
                });
                if (s.stopping) break;
            }
        }
        RunTasks(s);
        if (s.layoutDirty.exchange(false)) {
            PruneSurfaces();
            views = CollectViews();
            backend.Sync(views);
            ForgetUnhosted(backend);
        }
        if (backend.Offscreen()) {
            if (s.wake.exchange(false)) DrawHostedWindows(backend, false);
            continue;
        }
        // A backend that wants no frame yet is waited on in full: its events bring the wish.
        const bool wanted = backend.WantsFrame();
        if (wanted && pacer.TakeIfDue(Clock::now(), FrameRateCap())) {
            s.wake = false;
            DrawHostedWindows(backend, false);
            PresentChanged(backend, views, shown);
        }
        int waitMs = wanted ? (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                                  pacer.Due() - Clock::now())
                                  .count()
                            : kLongestPumpMs;
        backend.Pump(std::clamp(waitMs, 0, kLongestPumpMs), router);
    }
    ShutDownHosting(backend);
    s.backend.reset();
}

void ThreadMain(State& s, DesktopTarget target, std::string problem) {
    // A desktop that cannot be had leaves the off-screen one; the host asks DisplayProblem.
    std::unique_ptr<Backend> backend;
    bool problemInRequest = false;
    if (target.foreignWindow)
        backend = OpenX11WindowBackend(target, &problem);
    else if (target.layer)
        backend = OpenWaylandBackend(target, &problem, &problemInRequest);
    else if (!target.offscreen)
        backend = OpenSdlBackend(target, &problem);
    if (!backend) backend = OpenOffscreenBackend(target);
    {
        std::lock_guard lk(s.m);
        s.problem = std::move(problem);
        s.problemInRequest = problemInRequest;
        s.desktop = backend->Desktop();
        s.offscreen = backend->Offscreen();
        s.backend = std::move(backend);
        s.threadId = std::this_thread::get_id();
        s.ready = true;
    }
    s.cv.notify_all();
    Loop(s);
}

struct ShutdownAtExit {
    ~ShutdownAtExit() { ShutdownDisplay(); }
} shutdownAtExit;

} // namespace

void EnsureDisplay() {
    State& s = S();
    std::unique_lock lk(s.m);
    if (!s.started) {
        s.started = true;
        s.thread =
            std::thread(ThreadMain, std::ref(s), TargetFrom(s.options), MissingDisplay(s.options));
    }
    s.cv.wait(lk, [&] { return s.ready; });
}

void RunOnDisplayThread(const std::function<void()>& task) {
    EnsureDisplay();
    State& s = S();
    if (std::this_thread::get_id() == s.threadId) {
        task();
        return;
    }
    auto t = std::make_shared<Task>();
    t->run = task;
    std::unique_lock lk(s.m);
    if (s.stopping) return;
    s.tasks.push_back(t);
    s.cv.notify_all();
    s.cv.wait(lk, [&] { return t->done || s.stopping; });
}

Backend& CurrentBackend() {
    return *S().backend;
}

bool DisplayRunning() {
    State& s = S();
    std::lock_guard lk(s.m);
    return s.started && !s.stopping;
}

void NoteUserInput() {
    userInput = true;
}

uint64_t UserInputClears() {
    return inputClears.load();
}

void WakeDisplay() {
    State& s = S();
    s.wake = true;
    std::lock_guard lk(s.m);
    s.cv.notify_all();
}

namespace {

DesktopInfo CurrentDesktop() {
    EnsureDisplay();
    State& s = S();
    std::lock_guard lk(s.m); // the desktop's size changes when a foreign window is resized
    return s.desktop;
}

} // namespace

DesktopSizeL DesktopSize() {
    DesktopInfo d = CurrentDesktop();
    return {d.cx, d.cy};
}

void DesktopSize(LONG& cx, LONG& cy) {
    DesktopSizeL d = DesktopSize();
    cx = d.cx;
    cy = d.cy;
}

int DesktopDepth() {
    return CurrentDesktop().depth;
}

bool IsOffscreen() {
    EnsureDisplay();
    return S().offscreen;
}

int RefreshRate() {
    return CurrentDesktop().refreshHz;
}

void ResizeDesktop(LONG cx, LONG cy) {
    State& s = S();
    DesktopInfo old;
    {
        std::lock_guard lk(s.m);
        old = s.desktop;
        s.desktop.cx = cx;
        s.desktop.cy = cy;
    }
    // Windows that covered the old desktop (full-screen savers) grow or shrink with it.
    struct Cover {
        HWND hwnd;
        LONG x, y, cx, cy;
    };
    std::vector<Cover> covering;
    {
        window::Guard g(window::WindowLock());
        for (HWND h : window::Desktop().children) {
            window::Window* w = window::Find(h);
            if (w && w->x <= 0 && w->y <= 0 && w->x + w->cx >= old.cx && w->y + w->cy >= old.cy)
                covering.push_back({h, w->x, w->y, w->cx + cx - old.cx, w->cy + cy - old.cy});
        }
    }
    for (const Cover& c : covering)
        WinSetWindowPos(c.hwnd, 0, c.x, c.y, c.cx, c.cy, SWP_MOVE | SWP_SIZE);
    window::LayoutChanged(); // the desktop bounds every visible region
}

void TopLevelsChanged() {
    State& s = S();
    s.layoutDirty = true;
    if (std::unique_lock lk(s.m, std::try_to_lock); lk.owns_lock()) s.cv.notify_all();
}

void SurfaceChanged(HWND) {
    // On screen the display thread looks at every surface each refresh; off screen nobody needs
    // telling.
}

} // namespace somnara::platform::display

namespace somnara::platform {

bool ConfigureDisplay(const DisplayOptions& options) {
    auto& s = display::S();
    std::lock_guard lk(s.m);
    if (s.started) return false;
    s.options = options;
    display::SetFrameRateLimits(options.maxFps, options.unpaced);
    return true;
}

bool EnvironmentAsksHeadless() {
    const std::string driver = display::Env("SDL_VIDEODRIVER");
    return display::Env("SOMNARA_HEADLESS") == "1" || driver == "offscreen" || driver == "dummy";
}

bool DisplayIsOffscreen() {
    return display::IsOffscreen();
}

std::string DisplayProblem() {
    display::EnsureDisplay();
    auto& s = display::S();
    std::lock_guard lk(s.m);
    return s.problem;
}

bool DisplayProblemInRequest() {
    display::EnsureDisplay();
    auto& s = display::S();
    std::lock_guard lk(s.m);
    return s.problemInRequest;
}

bool UserInputSeen() {
    return display::userInput.load();
}

void ClearUserInput() {
    display::userInput = false;
    ++display::inputClears;
}

bool PumpMessages(int timeoutMs) {
    HAB hab = WinInitialize(0);
    QMSG q;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) {
            if (q.msg == WM_QUIT) return false;
            WinDispatchMsg(hab, &q);
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return true;
        window::WaitForMessages((int)left.count());
    }
}

void ShutdownDisplay() {
    auto& s = display::S();
    std::thread t;
    {
        std::lock_guard lk(s.m);
        if (!s.started || s.stopping) return;
        s.stopping = true;
        s.cv.notify_all();
        t = std::move(s.thread);
    }
    if (t.joinable()) {
        if (t.get_id() == std::this_thread::get_id())
            t.detach();
        else
            t.join();
    }
    // Blitters waiting for a frame to be shown must not wait for ever.
    display::PruneSurfaces();
}

} // namespace somnara::platform
