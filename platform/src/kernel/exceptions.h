// Internal: per-thread exception handler chains, reached from a real access-violation signal.
#pragma once

#include <signal.h>
#include <ucontext.h>

#include "os2/dos.h"

namespace somnara::platform::kernel {

// Releases the calling thread's signal stack and forgets its handlers (at the end of a thread).
void ReleaseThreadExceptionState();

// What the handlers receive for a fault: built from the signal's information and machine context.
void BuildExceptionRecords(int signal, const siginfo_t* info, const ucontext_t* context,
                           EXCEPTIONREPORTRECORD& report, CONTEXTRECORD& registers);
// Puts a handler's changes to the registers back, for XCPT_CONTINUE_EXECUTION.
void ApplyContextRecord(const CONTEXTRECORD& registers, ucontext_t* context);

} // namespace somnara::platform::kernel
