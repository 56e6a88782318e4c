// The display thread: start-up and choice of backend, the loop, and the calls the rest of the
// platform and the host make into it. The loop sleeps in one poll on the backend's descriptors
// and the wake-up the other threads write, until the backend's next frame is due when something
// waits to be shown or was just shown.
#include "display/display_thread.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "display/backend_table.h"
#include "display/blit_place.h"
#include "display/composition.h"
#include "display/desktop.h"
#include "display/desktop_kind.h"
#include "display/display_link.h"
#include "display/frame_rate.h"
#include "display/imgui_runner.h"
#include "display/input_router.h"
#include "display/surface_store.h"
#include "display/wake_event.h"
#include "somnara/display.h"
#include "window/window_system.h"

namespace somnara::platform::display {
namespace {

using Clock = std::chrono::steady_clock;

// The longest a backend's events wait for the frame that is due (EventsWaitForFrame): at a low
// frame rate the window's end or a new size is still seen at once.
constexpr auto kLongestEventWait = std::chrono::milliseconds(50);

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
    // Set before wakeEvent is written; the loop takes them after it woke.
    std::atomic<bool> layoutDirty{true};
    std::atomic<bool> surfacesChanged{false};
    std::atomic<bool> wake{false};
    // The loop sleeps no longer than until the next frame is due: a surface changed meanwhile is
    // shown then, and need not wake it.
    std::atomic<bool> wakesForNextFrame{false};
    WakeEvent wakeEvent;
};

State& S() {
    static auto* s = new State; // outlives every static that may still ask for it at exit
    return *s;
}

std::atomic<bool> userInput{false};
std::atomic<uint64_t> inputClears{0}; // bumped by ClearUserInput: the pointer's rest is found anew

// Runs queued tasks in order until none is left. The lock is dropped around run because a task may
// call DesktopSize or RunOnDisplayThread, which lock m again; done is set under the lock so that
// the waiting caller cannot miss it.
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
        // A single window must hide v whole; two that each hide half do not count. With v at
        // (10,10) sized 100x50, one above at (0,0) sized 200x100 covers it: 200 >= 110 and 100 >=
        // 60.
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
        // The version was read before Present, so a change made meanwhile leaves shown behind and
        // is presented next time. A window new to shown counts as version 0.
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

bool Stopping(State& s) {
    std::lock_guard lk(s.m);
    return s.stopping;
}

void Loop(State& s) {
    Backend& backend = *s.backend;
    InputRouter router;
    std::vector<TopLevelView> views;
    std::unordered_map<HWND, uint64_t> shown;
    bool showPending = true; // a surface or the layout changed since the last frame shown
    // After a frame was shown the next is expected by the time it is due: until then the loop
    // wakes for it then, whatever else woke it meanwhile (the server's word that it read the
    // frame), and a blitter's frame need not wake it before.
    Clock::time_point expectedBy{};
    while (!Stopping(s)) {
        bool presented = false;
        RunTasks(s);
        if (s.layoutDirty.exchange(false)) {
            PruneSurfaces();
            views = CollectViews();
            backend.Sync(views);
            ForgetUnhosted();
            showPending = true;
        }
        if (s.surfacesChanged.exchange(false)) showPending = true;
        // On screen, windows drawn by Dear ImGui are drawn every frame (hover and focus follow
        // the pointer).
        const bool hostedShowing = std::any_of(views.begin(), views.end(),
                                               [](const auto& v) { return v.hosted && v.showing; });
        const bool frameNeeded = showPending || hostedShowing || s.wake;
        if (backend.Offscreen()) {
            if (s.wake.exchange(false)) DrawHostedWindows(backend, false);
        } else if (frameNeeded && backend.FrameWanted(Clock::now())) {
            s.wake = false;
            DrawHostedWindows(backend, false);
            PresentChanged(backend, views, shown);
            showPending = false;
            presented = true;
        }
        // Events last: showing a frame may have read some from the connection.
        Clock::time_point deadline = backend.Dispatch(router);
        const Clock::time_point due = backend.NextFrameDue(), now = Clock::now();
        if (presented) expectedBy = due == Backend::kNever ? Clock::time_point{} : due;
        const bool framesDue = now < expectedBy || showPending || hostedShowing || s.wake;
        if (framesDue) deadline = std::min(deadline, due);
        const bool wakesForNextFrame = framesDue && due != Backend::kNever;
        s.wakesForNextFrame = wakesForNextFrame;
        // Read after that store, as SurfaceChanged stores before it reads: one of the two sees
        // what the other stored.
        if (s.surfacesChanged) deadline = std::min(deadline, due);
        const bool eventsWait =
            wakesForNextFrame && backend.EventsWaitForFrame() && due - now <= kLongestEventWait;
        s.wakeEvent.SleepUntil(eventsWait ? std::vector<int>{} : backend.Descriptors(), deadline);
    }
    ShutDownHosting();
    s.backend.reset();
}

void ThreadMain(State& s, ResolvedDesktop desktop) {
    pthread_setname_np(pthread_self(), "somnara-display"); // for ps, profilers and the tests
    // A desktop that cannot be had leaves the off-screen one; the host asks DisplayProblem.
    OpenProblem problem{desktop.problem};
    std::unique_ptr<Backend> backend;
    if (problem.why.empty()) backend = OpenBackend(desktop.kind, &problem);
    if (!backend) backend = OpenBackend(desktop.fallback, &problem);
    {
        std::lock_guard lk(s.m);
        s.problem = std::move(problem.why);
        s.problemInRequest = problem.inRequest;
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
        s.thread = std::thread(ThreadMain, std::ref(s), ResolveDesktop(s.options));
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
    s.wakeEvent.Wake();
    s.cv.wait(lk, [&] { return t->done || s.stopping; });
}

Backend& CurrentBackend() {
    return *S().backend;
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
    s.wakeEvent.Wake();
}

void WakeDisplayLoop() {
    S().wakeEvent.Wake();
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

// Stores the new size and stretches windows covering the old desktop by the same difference. From
// 1024x768 to 1280x800, a window at (-2,-2) sized 1028x772 becomes 1284x804 and keeps its overhang
// of 2. The windows are listed first and moved after the walk over children has ended.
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
    NoteLayoutChange();
    State& s = S();
    s.layoutDirty = true;
    s.wakeEvent.Wake();
}

namespace {

// The window system sits below the display and reaches it through this link, given as the
// library loads, before any window exists.
struct LinkWindowSystem {
    LinkWindowSystem() { window::SetDisplayLink({TopLevelsChanged, DesktopSize}); }
} linkWindowSystem;

} // namespace

void SurfaceChanged() {
    State& s = S();
    s.surfacesChanged = true;
    if (!s.wakesForNextFrame) s.wakeEvent.Wake();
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

// Dispatches messages until the time is up, or returns false on WM_QUIT, leaving later messages
// queued. The deadline is fixed at entry and checked only when the queue is empty, so a timeout of
// 0 still empties it once.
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
        s.wakeEvent.Wake();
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
