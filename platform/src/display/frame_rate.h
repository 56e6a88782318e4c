// Internal: how many frames a second the display shows. At most one per refresh of the display
// (60 off screen); less when a maximum was asked for, or, without one, 30 on battery power. Off
// screen frames are paced the same way unless the display runs unpaced (recordings, benchmarks).
#pragma once

namespace somnara::platform::display {

// From the display's options; maxFps 0 means the display's refresh.
void SetFrameRateLimits(int maxFps, bool unpaced);
// The frames per second to show now (looks at the power supply every few seconds). Any thread.
int FrameRateCap();
bool OffscreenUnpaced();

} // namespace somnara::platform::display
