// Internal: the millisecond timer device "TIMER0$". Category 0x80: function 2 sets it up with a
// 4-byte value; function 5 blocks the caller for the 4-byte number of milliseconds.
#pragma once

#include "os2/types.h"

namespace somnara::platform::timer {

constexpr ULONG kCategory = 0x80;
constexpr ULONG kSetUp = 2;
constexpr ULONG kWait = 5;

// False when switched off by the host or by SOMNARA_NO_TIMER=1: opening the device then fails.
bool TimerAvailable();

struct TimerState {
    ULONG setUpValue = 0;
    bool setUp = false;
};

APIRET TimerControl(TimerState& state, ULONG category, ULONG function, PVOID params,
                    ULONG paramsMax, PULONG paramsLength, PVOID data, ULONG dataMax,
                    PULONG dataLength);

} // namespace somnara::platform::timer
