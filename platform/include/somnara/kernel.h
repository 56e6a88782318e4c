// Host-facing controls of the kernel calls.
#pragma once

#include "somnara/export.h"

namespace somnara::platform {

// Whether DosSetPriority says so on standard error (once) when the kernel refuses to lift a
// thread out of idle-time scheduling (no CAP_SYS_NICE, no RLIMIT_NICE), the default, or leaves
// the thread at idle time silently: a screen-saver daemon runs its savers unprivileged, where the
// refusal is the normal case and standard error may be shown over the screen.
SOM_EXPORT void ReportDeniedPriorities(bool report);

} // namespace somnara::platform
