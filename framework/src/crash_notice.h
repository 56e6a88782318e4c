// Internal: the crash notice, posted to the host by a thread of its own on behalf of a render
// thread that faulted (posting takes locks, which a fault handler must not), and the local time
// offset the crash report is stamped with, taken before any fault.
#pragma once

#include "os2/win.h"

namespace somnara::framework {

// Before the render thread starts: takes the local time offset and starts the posting thread,
// which posts kCrashNotify to owner once a crash is signalled.
void StartCrashNotice(HWND owner);
// After the render thread has ended: ends the posting thread (it posts nothing without a crash).
void StopCrashNotice();

// From the fault handler: has the notice posted; appended says whether crash.log got the report.
// Async-signal-safe.
void SignalCrash(bool appended);
// The offset of local time from UTC in seconds, as it was at the last start. Async-signal-safe.
long CrashTimeOffset();

} // namespace somnara::framework
