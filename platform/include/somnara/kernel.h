// Host-facing controls of the kernel calls.
#pragma once

#include "somnara/export.h"

namespace somnara::platform {

// Whether DosSetPriority says so on standard error (once) when the kernel refuses to lift a
// thread out of idle-time scheduling (no CAP_SYS_NICE, no RLIMIT_NICE), or leaves the thread at
// idle time silently, the default: for an unprivileged user the refusal is the normal case, and
// idle time is where a screen saver belongs, so it is news only to someone who asks (--verbose).
SOM_EXPORT void ReportDeniedPriorities(bool report);

} // namespace somnara::platform
