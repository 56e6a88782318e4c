// Internal: frames at a steady rate. A frame's slot follows the previous one by a period; a frame
// that came late starts the count again from now rather than rushing to catch up.
#pragma once

#include <chrono>

namespace somnara::platform::display {

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    // True when the next slot has come at now; it is then taken, and the one after is due a
    // period (1 / framesPerSecond) later.
    bool TakeIfDue(Clock::time_point now, int framesPerSecond);
    // Sleeps until the next slot and takes it.
    void Wait(int framesPerSecond);
    Clock::time_point Due() const { return due_; }

  private:
    Clock::time_point due_{};
};

} // namespace somnara::platform::display
