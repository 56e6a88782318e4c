// The crash handler every render thread registers, and the report format of "crash.log".
//
// Addresses and registers are machine words: on a 64-bit processor the E-named lines carry the full
// 64-bit registers (RAX on the EAX line, RIP on the EIP line), since a truncated address helps
// nobody; "%08lX" prints at least eight digits and all of a wider value.
#include "crash_handler.h"

#include <ctime>

#include "framework/module.h"
#include "os2/win.h"

namespace somnara::framework {

void WriteCrashReport(FILE* file, const char* title, const char* timeText,
                      const EXCEPTIONREPORTRECORD& report, const CONTEXTRECORD& context) {
    std::fprintf(file, "Module %s crashed at %s", title, timeText);
    std::fprintf(file, "ACCESS VIOLATION (xcpt # 0x%X)\n", report.ExceptionNum);
    std::fprintf(file, "xcpt info[0] flags = 0x%02X\n",
                 static_cast<unsigned>(report.ExceptionInfo[0]));
    std::fprintf(file, "xcpt info[1] faultaddr = 0x%08lX\n",
                 static_cast<unsigned long>(report.ExceptionInfo[1]));
    std::fprintf(file, "  ContextFlags = 0x%08lX\n",
                 static_cast<unsigned long>(context.ContextFlags));
    if (context.ContextFlags & CONTEXT_SEGMENTS) {
        std::fprintf(file, "  GS = 0x%08lX\n", context.ctx_SegGs);
        std::fprintf(file, "  FS = 0x%08lX\n", context.ctx_SegFs);
        std::fprintf(file, "  ES = 0x%08lX\n", context.ctx_SegEs);
        std::fprintf(file, "  DS = 0x%08lX\n", context.ctx_SegDs);
    }
    if (context.ContextFlags & CONTEXT_INTEGER) {
        std::fprintf(file, "  EAX = 0x%08lX\n", context.ctx_RegEax);
        std::fprintf(file, "  EBX = 0x%08lX\n", context.ctx_RegEbx);
        std::fprintf(file, "  ECX = 0x%08lX\n", context.ctx_RegEcx);
        std::fprintf(file, "  EDX = 0x%08lX\n", context.ctx_RegEdx);
        std::fprintf(file, "  EDI = 0x%08lX\n", context.ctx_RegEdi);
        std::fprintf(file, "  ESI = 0x%08lX\n", context.ctx_RegEsi);
    }
    if (context.ContextFlags & CONTEXT_CONTROL) {
        std::fprintf(file, "  SS = 0x%08lX\n", context.ctx_SegSs);
        std::fprintf(file, "  ESP = 0x%08lX\n", context.ctx_RegEsp);
        std::fprintf(file, "  EBP = 0x%08lX\n", context.ctx_RegEbp);
        std::fprintf(file, "  EFLAGS = 0x%08lX\n", context.ctx_EFlags);
        std::fprintf(file, "  CS = 0x%08lX\n", context.ctx_SegCs);
        std::fprintf(file, "  EIP = 0x%08lX\n", context.ctx_RegEip);
    }
}

ULONG APIENTRY CrashHandler(PEXCEPTIONREPORTRECORD report, PEXCEPTIONREGISTRATIONRECORD,
                            PCONTEXTRECORD context, PVOID) {
    if (report->ExceptionNum != XCPT_ACCESS_VIOLATION) return XCPT_CONTINUE_SEARCH;
    const ModuleState& state = State();
    // Without a log file the report is lost, but the host is still told and the thread still ends.
    if (FILE* log = std::fopen("crash.log", "a")) {
        const time_t now = std::time(nullptr);
        WriteCrashReport(log, state.title, std::ctime(&now), *report, *context);
        std::fclose(log);
    }
    WinPostMsg(state.ownerWindow, kCrashNotify, MPVOID, MPVOID);
    DosExit(EXIT_THREAD, 1);
    return XCPT_CONTINUE_SEARCH; // not reached: DosExit ends the thread
}

} // namespace somnara::framework
