// The thread that posts the crash notice, woken through a semaphore (sem_post is one of the few
// calls a signal handler may make).
#include "crash_notice.h"

#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <thread>

#include "crash_handler.h"

namespace somnara::framework {

namespace {

enum Signalled : int { kNothing, kCrashAppended, kCrashNotAppended, kStop };

struct Notice {
    Notice() { sem_init(&wake, 0, 0); }
    ~Notice() { sem_destroy(&wake); }
    sem_t wake;
    std::atomic<int> signalled{kNothing}; // lock-free, so the fault handler may store it
    std::atomic<long> utcOffset{0};       // relaxed: written before the render thread starts
    std::thread poster;
};

// Made while the module loads, so the fault handler never meets it half-made.
Notice notice;

void Post(HWND owner) {
    while (sem_wait(&notice.wake) != 0 && errno == EINTR) {
    }
    const int signalled = notice.signalled.load();
    if (signalled == kCrashAppended || signalled == kCrashNotAppended)
        WinPostMsg(owner, kCrashNotify, MPFROMLONG(signalled == kCrashAppended ? 1 : 0), MPVOID);
}

} // namespace

void StartCrashNotice(HWND owner) {
    StopCrashNotice();
    while (sem_trywait(&notice.wake) == 0) {
    }
    notice.signalled.store(kNothing);
    const time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    notice.utcOffset.store(local.tm_gmtoff, std::memory_order_relaxed);
    notice.poster = std::thread(Post, owner);
}

void StopCrashNotice() {
    if (!notice.poster.joinable()) return;
    int nothing = kNothing;
    notice.signalled.compare_exchange_strong(nothing, kStop);
    sem_post(&notice.wake);
    notice.poster.join();
}

void SignalCrash(bool appended) {
    int nothing = kNothing;
    if (notice.signalled.compare_exchange_strong(nothing,
                                                 appended ? kCrashAppended : kCrashNotAppended))
        sem_post(&notice.wake);
}

long CrashTimeOffset() {
    return notice.utcOffset.load(std::memory_order_relaxed);
}

} // namespace somnara::framework
