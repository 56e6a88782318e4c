// The stop signals: one waiting thread, the stop posted to the host thread, and the death by the
// signal (after the cleanup, or at the deadline).
#include "stop_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "somnara/files.h"

namespace somnara::host {

namespace {

// What the process needs after the raise to be gone: the kernel tears down its memory.
constexpr std::chrono::milliseconds kExitAllowance{60};

std::atomic<int> received{0}; // the signal's number; set once by the watcher
std::mutex arrivalMutex;
std::condition_variable arrival; // told when received is set
std::mutex targetMutex;
HWND target = 0; // guarded by targetMutex
std::mutex closingMutex;
std::function<std::string()> closingLine; // guarded by closingMutex; empty: nothing to print
bool closingPrinted = false;              // guarded by closingMutex

// At the deadline: the command's closing line, unless the command printed it. A host thread
// holding the lock is printing it itself; the wait for it is bounded.
void PrintClosingLineAtDeadline() {
    std::unique_lock lock(closingMutex, std::defer_lock);
    for (int tries = 0; tries < 20 && !lock.try_lock(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!lock.owns_lock() || closingPrinted || !closingLine) return;
    closingPrinted = true;
    const std::string text = closingLine();
    if (ftrylockfile(stdout) != 0) return;
    fputs_unlocked(text.c_str(), stdout);
    fflush_unlocked(stdout);
    funlockfile(stdout);
}

sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

// The default action back, the signal let through on this thread, and raised: the process ends
// as the signal's default action ends it, which is what a parent expects to see.
[[noreturn]] void Die(int signalNumber) {
    signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signalNumber);
    _exit(128 + signalNumber); // not reached: the default action of these signals ends the process
}

// Standard output flushed unless another thread is writing to it right now.
void FlushIfFree() {
    if (ftrylockfile(stdout) != 0) return;
    fflush_unlocked(stdout);
    funlockfile(stdout);
}

void PostStop(HWND window) {
    WinPostMsg(window, WM_QUIT, MPVOID, MPVOID);
}

void Watch(std::chrono::milliseconds bound) {
    const sigset_t set = StopSignals();
    int signalNumber = 0;
    while (sigwait(&set, &signalNumber) != 0) {
    }
    {
        std::lock_guard lock(arrivalMutex);
        received.store(signalNumber);
    }
    arrival.notify_all();
    {
        std::lock_guard lock(targetMutex);
        if (target == 0) Die(signalNumber); // nothing started yet that needs a cleanup
        PostStop(target);
    }
    std::this_thread::sleep_for(bound - kExitAllowance);
    FlushIfFree();
    PrintClosingLineAtDeadline();
    // The cleanup has not ended in time, perhaps inside a file's final write: that file is
    // dropped whole rather than left as a hidden temporary.
    platform::DiscardUnfinishedFiles();
    Die(signalNumber);
}

} // namespace

void BlockStopSignals() {
    const sigset_t set = StopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void WatchStopSignals(std::chrono::milliseconds bound) {
    std::thread(Watch, bound).detach();
}

void SetStopTarget(HWND window) {
    std::lock_guard lock(targetMutex);
    target = window;
    if (window != 0 && received.load() != 0) PostStop(window);
}

void RequestStop() {
    std::lock_guard lock(targetMutex);
    if (target != 0) PostStop(target);
}

int StopSignalReceived() {
    return received.load();
}

bool AwaitStopSignal(std::chrono::milliseconds limit) {
    std::unique_lock lock(arrivalMutex);
    return arrival.wait_for(lock, limit, [] { return received.load() != 0; });
}

void DieOfStopSignal() {
    const int signalNumber = received.load();
    if (signalNumber == 0) return;
    std::fflush(stdout);
    Die(signalNumber);
}

ClosingLine::ClosingLine(std::function<std::string()> atDeadline) {
    std::lock_guard lock(closingMutex);
    closingLine = std::move(atDeadline);
    closingPrinted = false;
}

ClosingLine::~ClosingLine() {
    std::lock_guard lock(closingMutex);
    closingLine = {};
}

void ClosingLine::Print(const std::string& text) {
    std::lock_guard lock(closingMutex);
    if (closingPrinted) return;
    closingPrinted = true;
    closingLine = {};
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

} // namespace somnara::host
