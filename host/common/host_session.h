// The host thread's place in the window system: its anchor block and message queue.
#pragma once

#include "os2/all.h"

namespace somnara::host {

struct HostSession {
    HAB anchorBlock = 0;
    HMQ messageQueue = 0;
};

// WinInitialize and WinCreateMsgQueue on the first call (on the host's thread), and the window
// stop signals are posted to (stop_signals.h); later calls return the same session.
const HostSession& StartSession();

} // namespace somnara::host
