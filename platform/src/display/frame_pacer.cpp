// Frames at a steady rate.
#include "display/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace somnara::platform::display {

bool FramePacer::TakeIfDue(Clock::time_point now, int framesPerSecond) {
    if (now < due_) return false;
    const auto period = std::chrono::nanoseconds(1000000000 / std::max(1, framesPerSecond));
    due_ += period;
    // At 50 frames a second, a slot due at 100 ms and taken at 105 makes the next due at 120;
    // taken at 130, 120 has passed, so it becomes 150.
    if (due_ <= now) due_ = now + period;
    return true;
}

void FramePacer::Wait(int framesPerSecond) {
    const Clock::time_point now = Clock::now();
    if (now < due_) std::this_thread::sleep_until(due_);
    TakeIfDue(std::max(now, due_), framesPerSecond);
}

} // namespace somnara::platform::display
