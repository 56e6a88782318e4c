// Internal: blocking the calling thread for a number of milliseconds on the monotonic clock.
#pragma once

#include "os2/types.h"

namespace somnara::platform::timer {

// Returns no earlier than the milliseconds after the call, interrupted or not.
void SleepMilliseconds(ULONG milliseconds);

} // namespace somnara::platform::timer
