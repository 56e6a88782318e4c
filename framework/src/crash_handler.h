// Internal: the render thread's exception handler, the report it appends to "crash.log", and the
// crash notice a normal thread posts for it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <ctime>

#include "os2/dos.h"
#include "somnara/saver_protocol.h"

namespace somnara::framework {

using protocol::kCrashNotify;

constexpr size_t kCrashReportBytes = 2048; // more than the longest report
constexpr size_t kCtimeTextBytes = 32;     // the ctime() text of any year, NUL included

// On an access violation: appends a report to "crash.log" in the current directory, has the crash
// notice posted to the owner window and ends the calling thread. Anything else is passed on. Runs
// on the fault's signal stack, so it calls async-signal-safe functions only.
ULONG APIENTRY CrashHandler(PEXCEPTIONREPORTRECORD report,
                            PEXCEPTIONREGISTRATIONRECORD registration, PCONTEXTRECORD context,
                            PVOID dispatcherContext);

// The report's lines, into buffer (cut short at size, never past it); the length written.
// timeText is the ctime() text, line feed included. Async-signal-safe.
size_t FormatCrashReport(char* buffer, size_t size, const char* title, const char* timeText,
                         const EXCEPTIONREPORTRECORD& report, const CONTEXTRECORD& context);
// The same lines written to a stream.
void WriteCrashReport(FILE* file, const char* title, const char* timeText,
                      const EXCEPTIONREPORTRECORD& report, const CONTEXTRECORD& context);

// The ctime() text ("Tue Dec 22 03:19:33 2026\n") of `seconds` since the epoch shifted by
// utcOffset seconds, into text (kCtimeTextBytes). Async-signal-safe.
void FormatCtimeText(time_t seconds, long utcOffset, char* text);

} // namespace somnara::framework
