// The optional millisecond frame timer: the "TIMER0$" device opened, set up, waited on and closed.
#pragma once

#include "os2/types.h"

namespace somnara::harnow {

constexpr LONG kTimerOpenFailed = -1;   // the device could not be opened
constexpr LONG kTimerSetUpRefused = -2; // opened, but it refused the set-up (and is closed again)

// A positive handle, or one of the values above; 0 or below means there is no timer.
LONG OpenFrameTimer(ULONG setUpValue);
// Blocks for the given milliseconds; 0, or -1 when the device refused.
LONG WaitFrameTimer(LONG handle, ULONG milliseconds);
LONG CloseFrameTimer(LONG handle);

} // namespace somnara::harnow
