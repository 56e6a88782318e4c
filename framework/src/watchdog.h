// Internal: the watchdog that keeps an idle-priority render thread alive on a busy system, and the
// stop protocol that ends both threads. Both are written against a small set of thread operations
// so that tests can drive them with a fake clock.
#pragma once

#include <atomic>
#include <cstdint>

#include "os2/types.h"

namespace somnara::framework {

// The thread operations the watchdog and the stop protocol need.
class ThreadOperations {
  public:
    virtual ~ThreadOperations() = default;
    // Returns after the milliseconds, or as soon as stopFlag is set and WakeSleepers called.
    virtual void SleepUnlessStopped(ULONG milliseconds, const std::atomic<uint32_t>& stopFlag) = 0;
    virtual void WakeSleepers() = 0;
    virtual ULONG Milliseconds() = 0; // a monotonic clock that runs on while the process is stopped
    virtual void SetPriority(ULONG priorityClass, LONG delta, TID thread) = 0;
    virtual void WaitThread(TID thread) = 0;
};

// The shared words and ids one saving run's threads work on.
struct WatchdogSubject {
    const std::atomic<uint32_t>& stopFlag;
    const std::atomic<uint32_t>& frameCounter;
    LONG idleDelta;
    TID renderThread;
};

constexpr ULONG kWatchdogPeriodMs = 100;
constexpr LONG kBoostDelta = 31;
// A cycle this much longer than its sleep means the process was stopped (SIGSTOP while a daemon
// shows its unlock dialog), not that the render thread starved.
constexpr ULONG kPausedCycleMs = 2 * kWatchdogPeriodMs;

// Every 100 ms: drop a boost given in the last cycle, then boost the render thread to the regular
// class +31 when it finished no frame during the cycle, unless the cycle spans a pause of the
// whole process. Returns as soon as stopFlag is set.
void RunWatchdog(const WatchdogSubject& subject, ThreadOperations& threads);

// The first half of the stop: set stopFlag, wake and wait for the watchdog, lift the render
// thread so that it reaches its stop test at once, wait for it.
void StopThreads(std::atomic<uint32_t>& stopFlag, TID watchdogThread, TID renderThread,
                 ThreadOperations& threads);

// The operations of the platform's kernel.
ThreadOperations& KernelThreadOperations();

// The watchdog thread's body for the module's current run.
void WatchdogThread(void*);

} // namespace somnara::framework
