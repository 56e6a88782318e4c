// Threads: start and end, waiting, ending a thread from inside, the stack floor, and priorities on
// Linux scheduling policies.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstring>

#include "os2/dos.h"
#include "os2/runtime.h"

namespace {

using namespace std::chrono_literals;

// Tests of thread calls that start real threads with _beginthread and watch them through atomics.
// Each test that starts a thread keeps its Gate or PolicyProbe on its own stack and passes the
// thread a pointer to it, so it has to wait for the thread with DosWaitThread before it returns.
// Flags are polled with DosSleep(1) between looks, so neither side spins. The priority tests read
// the Linux policy from inside the thread concerned and compare it with the class that
// DosSetPriority was given.
void WaitFor(const std::atomic<bool>& flag) {
    while (!flag.load())
        DosSleep(1);
}

// Shared between a test and its thread, and must outlive the thread. The test sets release and the
// thread sets the rest; BodyThatExits reads release as a choice of exit call instead of waiting
// for it.
struct Gate {
    std::atomic<bool> started{false}, release{false}, reachedEnd{false};
    std::atomic<int> value{0};
};

void BodyThatWaits(void* arg) {
    auto* gate = static_cast<Gate*>(arg);
    gate->started = true;
    WaitFor(gate->release);
    gate->value = 42;
    gate->reachedEnd = true;
}

TEST(Threads, RunTheirBodyAndCanBeWaitedFor) {
    Gate gate;
    const int id = _beginthread(BodyThatWaits, nullptr, 8192, &gate);
    ASSERT_GT(id, 0);
    // Once started is seen the body is running, and it cannot pass release, so the wait without
    // blocking has to find a live thread.
    WaitFor(gate.started);
    TID tid = TID(id);
    EXPECT_EQ(DosWaitThread(&tid, DCWW_NOWAIT), ULONG(ERROR_THREAD_NOT_TERMINATED));
    gate.release = true;
    EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), ULONG(NO_ERROR));
    EXPECT_EQ(gate.value.load(), 42);
    // An ended thread: the wait returns at once, as often as asked.
    EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), ULONG(NO_ERROR));
    EXPECT_EQ(DosWaitThread(&tid, DCWW_NOWAIT), ULONG(NO_ERROR));
}

TEST(Threads, WaitingForAnUnknownThreadReturnsAtOnce) {
    TID unknown = 999999;
    EXPECT_EQ(DosWaitThread(&unknown, DCWW_WAIT), ULONG(ERROR_INVALID_THREADID));
    EXPECT_EQ(DosWaitThread(nullptr, DCWW_WAIT), ULONG(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(_beginthread(nullptr, nullptr, 8192, nullptr), -1);
}

TEST(Threads, GetDistinctIds) {
    Gate a, b;
    // Released before either thread starts, so both bodies run straight through.
    a.release = b.release = true;
    const int first = _beginthread(BodyThatWaits, nullptr, 8192, &a);
    const int second = _beginthread(BodyThatWaits, nullptr, 8192, &b);
    EXPECT_NE(first, second);
    TID t1 = TID(first), t2 = TID(second);
    DosWaitThread(&t1, DCWW_WAIT);
    DosWaitThread(&t2, DCWW_WAIT);
}

void BodyThatUsesMuchStack(void* arg) {
    // Far more than the 8 KB asked for; C++ code in effects and the crash report need it.
    volatile char big[256 * 1024];
    // Filling the array touches all 262144 bytes, which an 8192-byte stack could not hold. The
    // byte read back afterwards is the 1 the test expects.
    std::memset(const_cast<char*>(big), 1, sizeof big);
    static_cast<Gate*>(arg)->value = big[1000];
}

TEST(Threads, HaveAStackOfAtLeastASaneSize) {
    Gate gate;
    TID tid = TID(_beginthread(BodyThatUsesMuchStack, nullptr, 8192, &gate));
    DosWaitThread(&tid, DCWW_WAIT);
    EXPECT_EQ(gate.value.load(), 1);
}

void BodyThatExits(void* arg) {
    auto* gate = static_cast<Gate*>(arg);
    gate->value = 1;
    if (gate->release)
        DosExit(EXIT_THREAD, 1);
    else
        _endthread();
    // If the ending call returned, value would become 2 and the test's check for 1 would fail.
    gate->value = 2; // never reached
}

TEST(Threads, EndingAThreadEndsThatThreadAlone) {
    for (bool withDosExit : {true, false}) {
        SCOPED_TRACE(withDosExit ? "DosExit" : "_endthread");
        Gate gate;
        gate.release = withDosExit;
        TID tid = TID(_beginthread(BodyThatExits, nullptr, 8192, &gate));
        EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), ULONG(NO_ERROR));
        EXPECT_EQ(gate.value.load(), 1);
    }
}

// A question and answer by number: PolicyAfter raises step, and the thread stores policy and then
// copies step into answered.
struct PolicyProbe {
    std::atomic<int> step{0}; // main asks: 1, 2, ... ; the thread answers by echoing it
    std::atomic<int> answered{0};
    std::atomic<int> policy{-1};
    std::atomic<bool> stop{false};
};

void BodyThatReportsItsPolicy(void* arg) {
    auto* probe = static_cast<PolicyProbe*>(arg);
    while (!probe->stop) {
        const int step = probe->step.load();
        if (step != probe->answered.load()) {
            // Id 0 asks about the calling thread, so the query is made in here. The policy is
            // stored before answered; the other way round, PolicyAfter could return the reading of
            // an earlier step.
            probe->policy = sched_getscheduler(0);
            probe->answered = step;
        }
        DosSleep(1);
    }
}

// Returns a policy read after this call began: with step at 1 it asks for 2 and waits until
// answered is 2. It blocks for good if the thread has already been stopped.
int PolicyAfter(PolicyProbe& probe) {
    const int step = probe.step + 1;
    probe.step = step;
    while (probe.answered != step)
        DosSleep(1);
    return probe.policy;
}

TEST(Priorities, IdleTimeIsSchedIdleAndRegularIsNormalScheduling) {
    PolicyProbe probe;
    const ULONG id = ULONG(_beginthread(BodyThatReportsItsPolicy, nullptr, 8192, &probe));
    EXPECT_EQ(PolicyAfter(probe), SCHED_OTHER);
    EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, -31, id), ULONG(NO_ERROR));
    EXPECT_EQ(PolicyAfter(probe), SCHED_IDLE);
    EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_NOCHANGE, 5, id), ULONG(NO_ERROR));
    EXPECT_EQ(PolicyAfter(probe), SCHED_IDLE); // the class stays
    const APIRET lifted = DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 31, id);
    if (lifted == ERROR_ACCESS_DENIED) {
        // GTEST_SKIP returns from the test, so the thread must be stopped and waited for first,
        // while probe still exists.
        probe.stop = true;
        TID tid = id;
        DosWaitThread(&tid, DCWW_WAIT);
        GTEST_SKIP() << "leaving idle-time scheduling needs CAP_SYS_NICE here";
    }
    EXPECT_EQ(lifted, ULONG(NO_ERROR));
    EXPECT_EQ(PolicyAfter(probe), SCHED_OTHER);
    probe.stop = true;
    TID tid = id;
    DosWaitThread(&tid, DCWW_WAIT);
}

TEST(Priorities, OnAnEndedThreadFailQuietly) {
    Gate gate;
    gate.release = true;
    TID tid = TID(_beginthread(BodyThatWaits, nullptr, 8192, &gate));
    DosWaitThread(&tid, DCWW_WAIT);
    EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, tid), ULONG(ERROR_INVALID_THREADID));
    EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 31, tid), ULONG(ERROR_INVALID_THREADID));
}

void BodyThatLowersItself(void* arg) {
    auto* probe = static_cast<PolicyProbe*>(arg);
    DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, 0); // id 0: the calling thread
    probe->policy = sched_getscheduler(0);
}

TEST(Priorities, IdZeroIsTheCallingThread) {
    PolicyProbe probe;
    TID tid = TID(_beginthread(BodyThatLowersItself, nullptr, 8192, &probe));
    DosWaitThread(&tid, DCWW_WAIT);
    EXPECT_EQ(probe.policy.load(), SCHED_IDLE);
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER); // the test's own thread is untouched
}

// Each call has one argument out of place: a process scope, an unknown class 9, and a delta of 32,
// one above the 31 accepted in the tests above.
TEST(Priorities, RefuseWhatHasNoMeaning) {
    EXPECT_EQ(DosSetPriority(PRTYS_PROCESS, PRTYC_IDLETIME, 0, 0), ULONG(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(DosSetPriority(PRTYS_THREAD, 9, 0, 0), ULONG(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 32, 0), ULONG(ERROR_INVALID_PARAMETER));
}

TEST(Sleep, WaitsAtLeastTheMilliseconds) {
    EXPECT_EQ(DosSleep(0), ULONG(NO_ERROR));
    const auto start = std::chrono::steady_clock::now();
    DosSleep(15);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 15ms);
}

} // namespace
