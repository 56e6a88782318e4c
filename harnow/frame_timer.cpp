// The frame timer over the kernel's device calls (category 0x80: function 2 sets up, 5 waits).
#include "frame_timer.h"

#include "os2/dos.h"

namespace somnara::harnow {

namespace {

// Turns the TIMER0$ device into three calls with plain LONG results. OpenFrameTimer opens the
// device and sends the set-up value; the handle it returns goes to WaitFrameTimer for each delay
// and finally to CloseFrameTimer. Both device requests go through Control, which passes a single
// ULONG as the parameter and no data buffer.
constexpr ULONG kTimerCategory = 0x80;
constexpr ULONG kSetUpFunction = 2;
constexpr ULONG kWaitFunction = 5;

APIRET Control(HFILE device, ULONG function, ULONG value) {
    ULONG length = sizeof value;
    return DosDevIOCtl(device, kTimerCategory, function, &value, sizeof value, &length, nullptr, 0,
                       nullptr);
}

} // namespace

LONG OpenFrameTimer(ULONG setUpValue) {
    HFILE device = 0;
    ULONG action = 0;
    if (DosOpen("TIMER0$", &device, &action, 0, FILE_NORMAL,
                OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READWRITE,
                nullptr) != NO_ERROR) {
        return kTimerOpenFailed;
    }
    if (Control(device, kSetUpFunction, setUpValue) != NO_ERROR) {
        // The caller receives only a negative code, so nobody else could close this handle.
        DosClose(device);
        return kTimerSetUpRefused;
    }
    return static_cast<LONG>(device);
}

LONG WaitFrameTimer(LONG handle, ULONG milliseconds) {
    return Control(static_cast<HFILE>(handle), kWaitFunction, milliseconds) == NO_ERROR ? 0 : -1;
}

LONG CloseFrameTimer(LONG handle) {
    return DosClose(static_cast<HFILE>(handle)) == NO_ERROR ? 0 : -1;
}

} // namespace somnara::harnow
