// Frame skipping: the first computed frame of a skipping run is hidden, the second shown, and so
// on; every computed frame is counted once more so the watchdog sees the work.
#include "frame_pacing.h"

namespace somnara::harnow {

FrameStep FramePacer::Next(bool skipFrames) {
    if (!skipFrames) return {true, 1, true, 0};
    const bool odd = (skipCounter_++ & 1) != 0;
    if (!odd) return {false, 0, false, 1};
    return {true, 1, true, 1};
}

} // namespace somnara::harnow
