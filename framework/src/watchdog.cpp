// The priority watchdog of a saving run and the stop protocol that ends the run's threads.
#include "watchdog.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "framework/module.h"
#include "os2/dos.h"

namespace somnara::framework {

void RunWatchdog(const WatchdogSubject& subject, ThreadOperations& threads) {
    bool boosted = false;
    while (subject.stopFlag.load(std::memory_order_relaxed) == 0) {
        const uint32_t before = subject.frameCounter.load(std::memory_order_relaxed);
        const ULONG start = threads.Milliseconds();
        threads.SleepUnlessStopped(kWatchdogPeriodMs, subject.stopFlag);
        // StopThreads lifts the render thread itself once the watchdog has ended.
        if (subject.stopFlag.load(std::memory_order_relaxed) != 0) return;
        const bool paused = threads.Milliseconds() - start > kPausedCycleMs;
        if (boosted) {
            threads.SetPriority(PRTYC_IDLETIME, subject.idleDelta, subject.renderThread);
            boosted = false;
        }
        // Equality only: a wrapped counter still counts as progress.
        if (!paused && subject.frameCounter.load(std::memory_order_relaxed) == before) {
            threads.SetPriority(PRTYC_REGULAR, kBoostDelta, subject.renderThread);
            boosted = true;
        }
    }
}

void StopThreads(std::atomic<uint32_t>& stopFlag, TID watchdogThread, TID renderThread,
                 ThreadOperations& threads) {
    stopFlag.store(1, std::memory_order_relaxed);
    threads.WakeSleepers();
    threads.WaitThread(watchdogThread);
    // The watchdog has ended, so nothing lowers the render thread again after this.
    threads.SetPriority(PRTYC_REGULAR, kBoostDelta, renderThread);
    threads.WaitThread(renderThread);
}

namespace {

class KernelThreads final : public ThreadOperations {
  public:
    void SleepUnlessStopped(ULONG milliseconds, const std::atomic<uint32_t>& stopFlag) override {
        std::unique_lock lock(mutex_);
        wakeUp_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                         [&stopFlag] { return stopFlag.load(std::memory_order_relaxed) != 0; });
    }
    // Under the lock, so a sleeper that has just found stopFlag clear is already waiting.
    void WakeSleepers() override {
        std::lock_guard lock(mutex_);
        wakeUp_.notify_all();
    }
    ULONG Milliseconds() override {
        return static_cast<ULONG>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count());
    }
    void SetPriority(ULONG priorityClass, LONG delta, TID thread) override {
        DosSetPriority(PRTYS_THREAD, priorityClass, delta, thread);
    }
    void WaitThread(TID thread) override { DosWaitThread(&thread, DCWW_WAIT); }

  private:
    std::mutex mutex_;
    std::condition_variable wakeUp_;
};

} // namespace

ThreadOperations& KernelThreadOperations() {
    static KernelThreads threads;
    return threads;
}

void WatchdogThread(void*) {
    ModuleState& state = State();
    const WatchdogSubject subject{state.stopFlag, state.frameCounter, state.idleDelta,
                                  state.renderThreadId};
    RunWatchdog(subject, KernelThreadOperations());
}

} // namespace somnara::framework
