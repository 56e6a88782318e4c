// DosSetPriority for threads, on Linux scheduling policies.
//
// The idle-time class runs the thread under SCHED_IDLE, so it gets only otherwise unused processor
// time; every other class (regular, time-critical, foreground server) runs it under normal
// scheduling (SCHED_OTHER); PRTYC_NOCHANGE keeps the policy. The delta within a class has no
// counterpart: Linux has no levels within SCHED_IDLE, and nice values, the only levels of normal
// scheduling, cannot be raised back without privilege once lowered, which would make the
// watchdog's boost-and-drop one way. So the delta is checked (-31..+31) and otherwise ignored.
// Leaving SCHED_IDLE needs CAP_SYS_NICE or an RLIMIT_NICE of 20; without either the thread stays
// idle, which suits a screen saver, and the call says so once on standard error only when the
// host asked to hear it (ReportDeniedPriorities).
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "kernel/threads.h"
#include "os2/dos.h"
#include "somnara/kernel.h"

using namespace somnara::platform;

namespace {

std::atomic<bool> deniedReported{false}; // relaxed: only limits a message to one
std::atomic<bool> reportDenied{false};   // relaxed: a setting read on its own

} // namespace

void somnara::platform::ReportDeniedPriorities(bool report) {
    reportDenied.store(report, std::memory_order_relaxed);
}

SOM_API APIRET APIENTRY DosSetPriority(ULONG scope, ULONG priorityClass, LONG delta, ULONG id) {
    if (scope != PRTYS_THREAD) {
        std::fprintf(stderr, "DosSetPriority: only thread priorities (PRTYS_THREAD) can be set\n");
        return ERROR_INVALID_PARAMETER;
    }
    if (priorityClass > PRTYC_FOREGROUNDSERVER || delta < -31 || delta > 31)
        return ERROR_INVALID_PARAMETER;

    int result = 0;
    const bool live = kernel::WithLiveThread(id, [&](pthread_t thread) {
        int policy = SCHED_OTHER;
        sched_param parameters{};
        if (priorityClass == PRTYC_NOCHANGE) {
            if (pthread_getschedparam(thread, &policy, &parameters) != 0) return;
        } else {
            policy = priorityClass == PRTYC_IDLETIME ? SCHED_IDLE : SCHED_OTHER;
        }
        parameters.sched_priority = 0;
        result = pthread_setschedparam(thread, policy, &parameters);
    });
    if (!live) return ERROR_INVALID_THREADID; // an ended thread: nothing to change
    if (result == EPERM) {
        if (reportDenied.load(std::memory_order_relaxed) &&
            !deniedReported.exchange(true, std::memory_order_relaxed))
            std::fprintf(stderr,
                         "DosSetPriority: leaving idle-time scheduling needs CAP_SYS_NICE or "
                         "'ulimit -e 20'; the thread stays at idle time\n");
        return ERROR_ACCESS_DENIED;
    }
    return result == 0 ? NO_ERROR : ERROR_INVALID_PARAMETER;
}
