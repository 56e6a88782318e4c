// The host thread's anchor block and message queue, made once, and the window a stop signal is
// posted to.
#include "host_session.h"

#include "stop_signals.h"

namespace somnara::host {

namespace {

constexpr const char* kStopTargetClass = "SomnaraHostStopTarget";

MRESULT APIENTRY StopTargetProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(window, message, mp1, mp2);
}

// An object window of the host thread: what is posted to it lands in the host thread's queue.
HWND CreateStopTarget(HAB anchorBlock) {
    WinRegisterClass(anchorBlock, kStopTargetClass, StopTargetProc, 0, 0);
    return WinCreateWindow(HWND_OBJECT, kStopTargetClass, nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                           nullptr, nullptr);
}

} // namespace

const HostSession& StartSession() {
    static const HostSession session = [] {
        HostSession started;
        started.anchorBlock = WinInitialize(0);
        started.messageQueue = WinCreateMsgQueue(started.anchorBlock, 0);
        SetStopTarget(CreateStopTarget(started.anchorBlock));
        return started;
    }();
    return session;
}

} // namespace somnara::host
