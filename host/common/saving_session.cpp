// One saving run: owner window, start request, the host's message loop with its stop conditions,
// and the stop request.
#include "saving_session.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "host_session.h"
#include "somnara/display.h"
#include "somnara/video.h"

namespace somnara::host {

namespace {

constexpr const char* kOwnerClass = "SomnaraHostOwner";
constexpr ULONG kHostStop = WM_USER + 0x80; // the host's own stop notice (time up, recording)
constexpr ULONG kTimeUp = WM_USER + 0x81;
constexpr ULONG kStalled = WM_USER + 0x82;
constexpr ULONG kNoDrawing = WM_USER + 0x83;

MRESULT APIENTRY OwnerWindowProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(window, message, mp1, mp2);
}

// Watches the clock and the frame count beside the loop: posts kTimeUp once the duration has
// passed, kStalled once no frame came for the stall timeout, kNoDrawing as soon as no frame came
// and none can come (the module runs no thread that could draw one). Ends with the run.
class RunWatch {
  public:
    RunWatch(HWND owner, const RunLimits& limits)
        : owner_(owner), limits_(limits), thread_([this] { Watch(); }) {}
    ~RunWatch() {
        {
            std::lock_guard lock(mutex_);
            cancel_ = true;
        }
        cancelled_.notify_all();
        thread_.join();
    }

  private:
    void Watch() {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto lastProgress = start;
        auto lastLook = start;
        uint64_t lastFrames = limits_.frames ? limits_.frames() : 0;
        std::unique_lock lock(mutex_);
        while (!cancelled_.wait_for(lock, kWatchPeriod, [this] { return cancel_; })) {
            const auto now = Clock::now();
            // A wait far longer than asked for means the process was stopped (SIGSTOP while a
            // locker's unlock dialog is up): a pause, not a module that stopped showing frames.
            if (now - lastLook > kPauseGap) lastProgress += now - lastLook;
            lastLook = now;
            if (limits_.duration && now - start >= *limits_.duration) {
                WinPostMsg(owner_, kTimeUp, MPVOID, MPVOID);
                return;
            }
            if (limits_.stallTimeout && limits_.frames) {
                const uint64_t frames = limits_.frames();
                if (frames != lastFrames) {
                    lastFrames = frames;
                    lastProgress = now;
                } else if (now - lastProgress >= *limits_.stallTimeout) {
                    WinPostMsg(owner_, kStalled, MPVOID, MPVOID);
                    return;
                } else if (platform::RunningModuleThreads() == 0) {
                    WinPostMsg(owner_, kNoDrawing, MPVOID, MPVOID);
                    return;
                }
            }
        }
    }

    static constexpr std::chrono::milliseconds kWatchPeriod{5};
    static constexpr std::chrono::milliseconds kPauseGap{500};
    HWND owner_;
    const RunLimits& limits_;
    std::mutex mutex_;
    std::condition_variable cancelled_;
    bool cancel_ = false;
    std::thread thread_; // last: started once the rest is ready
};

// A module's start puts its window on top of the desktop's windows.
HWND TopWindow() {
    return WinQueryWindow(HWND_DESKTOP, QW_TOP);
}

} // namespace

OwnerWindow::OwnerWindow(HAB anchorBlock) {
    WinRegisterClass(anchorBlock, kOwnerClass, OwnerWindowProc, 0, 0);
    handle_ = WinCreateWindow(HWND_OBJECT, kOwnerClass, nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                              nullptr, nullptr);
    if (handle_ == 0) throw HostError(1, "the host's owner window could not be created");
}

OwnerWindow::~OwnerWindow() {
    WinDestroyWindow(handle_);
}

void OwnerWindow::PostStop() const {
    WinPostMsg(handle_, kHostStop, MPVOID, MPVOID);
}

RunResult RunSaving(Module& module, const OwnerWindow& owner, LONG priority,
                    const RunLimits& limits) {
    const HAB anchorBlock = StartSession().anchorBlock;
    RunResult result;
    const HWND topBefore = TopWindow();
    const auto started = std::chrono::steady_clock::now();
    LONG priorityFlag = priority;
    module.Call(protocol::kBeginSaving, &priorityFlag);

    if (TopWindow() == topBefore) {
        // The start beeped and made nothing; a stop request is harmless and keeps the protocol.
        result.end = RunEnd::NoOutput;
        module.Call(protocol::kEndSaving);
        return result;
    }

    std::optional<RunWatch> watch;
    if (limits.duration || limits.stallTimeout) watch.emplace(owner.handle(), limits);
    platform::ClearUserInput();
    QMSG message;
    bool running = true;
    result.end = RunEnd::StopPosted; // also when the queue is told to quit
    while (running && WinGetMsg(anchorBlock, &message, 0, 0, 0)) {
        if (message.hwnd == owner.handle()) {
            switch (message.msg) {
            case protocol::kCrashNotify:
                result.end = RunEnd::Crash;
                result.crashReportAppended = LONGFROMMP(message.mp1) != 0;
                running = false;
                continue;
            case kTimeUp:
                result.end = RunEnd::TimeUp;
                running = false;
                continue;
            case kStalled:
                result.end = RunEnd::NoFrames;
                running = false;
                continue;
            case kNoDrawing:
                result.end = RunEnd::NoDrawing;
                running = false;
                continue;
            case kHostStop:
                result.end = RunEnd::StopPosted;
                running = false;
                continue;
            default:
                break;
            }
        }
        if ((limits.stopOnInput && platform::UserInputSeen()) ||
            (limits.stopOnMessage && limits.stopOnMessage(message))) {
            result.end = RunEnd::UserInput;
            running = false;
            continue;
        }
        WinDispatchMsg(anchorBlock, &message);
    }
    watch.reset();

    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (limits.frames) result.frames = limits.frames();
    if (limits.beforeStop) limits.beforeStop();
    const auto stopping = std::chrono::steady_clock::now();
    module.Call(protocol::kEndSaving);
    result.stopSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - stopping).count();
    return result;
}

const char* DescribeEnd(const RunResult& result) {
    switch (result.end) {
    case RunEnd::Crash:
        return result.crashReportAppended
                   ? "the module's render thread crashed (report appended to crash.log); saving "
                     "stopped"
                   : "the module's render thread crashed (the report could not be written to "
                     "crash.log); saving stopped";
    case RunEnd::NoOutput:
        return "saving could not start (the screen cannot show the module, or its video output "
               "could not be opened)";
    case RunEnd::NoFrames:
        return "the module stopped showing frames";
    case RunEnd::NoDrawing:
        return "the module shows no frames (it runs no thread that draws them)";
    default:
        return "";
    }
}

} // namespace somnara::host
