// Internal: how other threads wake the display thread's loop: an eventfd beside the backend's
// descriptors in the loop's one poll. Wake is cheap, never blocks and may be called from any
// thread with any lock held.
#pragma once

#include <chrono>
#include <vector>

namespace somnara::platform::display {

class WakeEvent {
  public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    void Wake() const;
    // Sleeps until Wake was called, one of descriptors is readable (or failed), or the deadline
    // passed; a deadline in the past only looks. Takes the wake-ups that came.
    void SleepUntil(const std::vector<int>& descriptors,
                    std::chrono::steady_clock::time_point deadline);

  private:
    int descriptor_;
};

} // namespace somnara::platform::display
