// The millisecond timer device: its availability and its two device-control functions.
#include "timer/timer_device.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "os2/dos.h"
#include "somnara/video.h"
#include "timer/sleep_until.h"

namespace somnara::platform {

namespace {

// -1: not decided by the host, the environment decides. Relaxed: a setting read at open.
std::atomic<int> hostSetting{-1};

bool Disabled(const char* value) {
    return value && *value && std::strcmp(value, "0") != 0;
}

} // namespace

void SetTimerDeviceAvailable(bool available) {
    hostSetting.store(available ? 1 : 0, std::memory_order_relaxed);
}

namespace timer {

bool TimerAvailable() {
    const int setting = hostSetting.load(std::memory_order_relaxed);
    if (setting >= 0) return setting == 1;
    return !Disabled(std::getenv("SOMNARA_NO_TIMER"));
}

APIRET TimerControl(TimerState& state, ULONG category, ULONG function, PVOID params,
                    ULONG paramsMax, PULONG paramsLength, PVOID data, ULONG dataMax,
                    PULONG dataLength) {
    (void)data; // neither function has a data packet
    (void)dataMax;
    if (category != kCategory) return ERROR_INVALID_CATEGORY;
    if (function != kSetUp && function != kWait) return ERROR_INVALID_FUNCTION;
    if (!params || paramsMax < sizeof(ULONG)) return ERROR_INVALID_PARAMETER;
    ULONG value = 0;
    std::memcpy(&value, params, sizeof value);
    if (paramsLength) *paramsLength = sizeof value;
    if (dataLength) *dataLength = 0;
    if (function == kSetUp) {
        state.setUpValue = value;
        state.setUp = true;
        return NO_ERROR;
    }
    timer::SleepMilliseconds(value);
    return NO_ERROR;
}

} // namespace timer

} // namespace somnara::platform
