// The crash handler every render thread registers. It runs on the fault's signal stack, where a
// lock or an allocation could wait for the very thread that faulted, so it only formats into
// buffers of its own and writes with write(2); the crash notice is posted by a normal thread.
#include "crash_handler.h"

#include <time.h>

#include "crash_notice.h"
#include "framework/module.h"
#include "somnara/files.h"

namespace somnara::framework {

ULONG APIENTRY CrashHandler(PEXCEPTIONREPORTRECORD report, PEXCEPTIONREGISTRATIONRECORD,
                            PCONTEXTRECORD context, PVOID) {
    if (report->ExceptionNum != XCPT_ACCESS_VIOLATION) return XCPT_CONTINUE_SEARCH;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char timeText[kCtimeTextBytes];
    FormatCtimeText(now.tv_sec, CrashTimeOffset(), timeText);
    char text[kCrashReportBytes];
    const size_t length =
        FormatCrashReport(text, sizeof text, State().title, timeText, *report, *context);
    // Without a log file the report is lost, but the host is still told and the thread still ends.
    SignalCrash(platform::AppendToRegularFile("crash.log", text, length));
    DosExit(EXIT_THREAD, 1);
    return XCPT_CONTINUE_SEARCH; // not reached: DosExit ends the thread
}

} // namespace somnara::framework
