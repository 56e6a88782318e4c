// Internal: the render thread's exception handler and the report it appends to "crash.log".
#pragma once

#include <cstdio>

#include "os2/dos.h"

namespace somnara::framework {

// The message posted to the host's owner window after a render thread faulted.
constexpr ULONG kCrashNotify = 0x100D;

// On an access violation: appends a report to "crash.log" in the current directory, posts
// kCrashNotify to the owner window and ends the calling thread. Anything else is passed on.
ULONG APIENTRY CrashHandler(PEXCEPTIONREPORTRECORD report,
                            PEXCEPTIONREGISTRATIONRECORD registration, PCONTEXTRECORD context,
                            PVOID dispatcherContext);

// The report's lines. timeText is the ctime() text, line feed included.
void WriteCrashReport(FILE* file, const char* title, const char* timeText,
                      const EXCEPTIONREPORTRECORD& report, const CONTEXTRECORD& context);

} // namespace somnara::framework
