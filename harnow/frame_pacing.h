// What happens after a computed frame: whether it is shown, how often it is counted, whether the
// thread then waits. With frame skipping only every second computed frame is shown.
#pragma once

#include <cstdint>

namespace somnara::harnow {

struct FrameStep {
    bool show;        // blit the frame
    int countsBefore; // frameCounter increments with the blit (before the wait)
    bool wait;        // the timer's frame delay, or a yield without a timer
    int countsAfter;  // frameCounter increments after the wait
};

class FramePacer {
  public:
    // skipFrames is read anew every frame.
    FrameStep Next(bool skipFrames);

  private:
    uint8_t skipCounter_ = 0; // only its parity matters; advanced only while skipping
};

} // namespace somnara::harnow
