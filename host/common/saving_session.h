// One saving run of a module driven by the host: the host's owner window (which receives the
// module's crash notice), the start request, the message loop until a stop condition, and the stop
// request. Shared by run, record and demo.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "module_loader.h"

namespace somnara::host {

// The object window a module's crash notice (0x100D) and the host's own stop notices go to.
class OwnerWindow {
  public:
    explicit OwnerWindow(HAB anchorBlock);
    ~OwnerWindow();
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;
    HWND handle() const { return handle_; }
    // Asks the loop to end (any thread).
    void PostStop() const;

  private:
    HWND handle_ = 0;
};

enum class RunEnd {
    TimeUp,     // the --seconds ran out
    UserInput,  // a key, a mouse button, or the mouse moved
    Crash,      // the module's render thread crashed (its crash notice arrived)
    StopPosted, // something (a finished recording) asked to stop
    NoOutput,   // the start made no window: it failed (and beeped)
    NoFrames,   // the module showed no new frame for RunLimits::stallTimeout
    NoDrawing,  // no new frame came and none can: the module runs no thread (with a stall timeout)
};

struct RunLimits {
    std::optional<std::chrono::milliseconds> duration;     // none: until input or a stop
    std::optional<std::chrono::milliseconds> stallTimeout; // stop when no frame came for so long
    bool stopOnInput = true; // any key, button or mouse move ends the run
    // Sees every message before it is dispatched; true ends the run as the user's input.
    std::function<bool(const QMSG&)> stopOnMessage;
    std::function<void()> beforeStop; // called just before the stop request (screenshots)
    std::function<uint64_t()> frames; // frames shown so far
};

struct RunResult {
    RunEnd end = RunEnd::TimeUp;
    uint64_t frames = 0;              // frames shown between the start and the stop
    double seconds = 0;               // from the start request to the stop request
    double stopSeconds = 0;           // how long the stop request took
    bool crashReportAppended = false; // with a crash: whether crash.log got its report
    double FramesPerSecond() const { return seconds > 0 ? frames / seconds : 0; }
};

// Starts saving with the given priority integer, runs the host's message loop until one of the
// limits or a crash, then stops saving. The module must have been opened with owner.handle().
RunResult RunSaving(Module& module, const OwnerWindow& owner, LONG priority,
                    const RunLimits& limits);

// One line naming how the run ended, for standard error; empty for an ordinary end.
const char* DescribeEnd(const RunResult& result);

} // namespace somnara::host
