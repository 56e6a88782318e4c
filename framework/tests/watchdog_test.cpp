// The watchdog's boost-and-drop timing and the stop protocol, driven by a fake clock: the fake's
// Sleep advances simulated time and lets a simulated render loop finish frames on a schedule.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../src/watchdog.h"
#include "os2/dos.h"
#include "test_module_definition.h"

namespace somnara::framework {
namespace {

constexpr TID kRender = 7;
constexpr TID kWatchdog = 8;

struct Event {
    ULONG time;
    std::string what;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& event) {
    return out << event.time << ":" << event.what;
}

class FakeThreads final : public ThreadOperations {
  public:
    // frameAt(t) tells whether the render loop finishes a frame in millisecond t.
    FakeThreads(std::atomic<uint32_t>& stopFlag, std::atomic<uint32_t>& frameCounter,
                std::function<bool(ULONG)> frameAt)
        : stopFlag_(stopFlag), frameCounter_(frameCounter), frameAt_(std::move(frameAt)) {}

    void SleepUnlessStopped(ULONG milliseconds, const std::atomic<uint32_t>& stopFlag) override {
        const ULONG end = now_ + milliseconds;
        while (now_ < end) {
            if (stopAt_ && now_ == *stopAt_) stopFlag_.store(1);
            if (stopFlag.load() != 0) return;
            // The whole process stopped: time runs on, nothing happens, and a sleep whose end
            // passed meanwhile returns on the resume.
            if (pause_ && now_ == pause_->first) {
                now_ += pause_->second;
                continue;
            }
            if (frameAt_(now_)) frameCounter_.fetch_add(1);
            ++now_;
        }
    }
    ULONG Milliseconds() override { return now_; }
    void SetPriority(ULONG priorityClass, LONG delta, TID thread) override {
        EXPECT_EQ(thread, kRender);
        const char* name = priorityClass == PRTYC_REGULAR    ? "regular"
                           : priorityClass == PRTYC_IDLETIME ? "idle"
                                                             : "other";
        events.push_back({now_, std::string(name) + std::to_string(delta)});
    }
    void WakeSleepers() override { events.push_back({now_, "wake"}); }
    void WaitThread(TID thread) override {
        events.push_back({now_, "wait" + std::to_string(thread)});
    }

    void StopAt(ULONG time) { stopAt_ = time; }
    void PauseAt(ULONG time, ULONG length) { pause_ = {time, length}; }
    ULONG now() const { return now_; }
    std::vector<Event> events;

  private:
    std::atomic<uint32_t>& stopFlag_;
    std::atomic<uint32_t>& frameCounter_;
    std::function<bool(ULONG)> frameAt_;
    std::optional<ULONG> stopAt_;
    std::optional<std::pair<ULONG, ULONG>> pause_;
    ULONG now_ = 0;
};

struct SimulatedRun {
    std::atomic<uint32_t> stopFlag{0};
    std::atomic<uint32_t> frameCounter{0};
    FakeThreads threads;
    explicit SimulatedRun(std::function<bool(ULONG)> frameAt, uint32_t firstCount = 0)
        : frameCounter(firstCount), threads(stopFlag, frameCounter, std::move(frameAt)) {}
    void Watch(LONG idleDelta, ULONG stopTime) {
        threads.StopAt(stopTime);
        RunWatchdog({stopFlag, frameCounter, idleDelta, kRender}, threads);
    }
};

TEST(Watchdog, FastLoopIsNeverBoosted) {
    SimulatedRun run([](ULONG t) { return t % 16 == 5; }); // a frame every 16 ms
    run.Watch(-31, 1000);
    EXPECT_TRUE(run.threads.events.empty());
    EXPECT_EQ(run.threads.now(), 1000u); // the stop ends the cycle it came in at once
}

TEST(Watchdog, StarvedLoopIsBoostedDroppedAndBoostedAgain) {
    // Frames every 10 ms except during 0..249 ms.
    SimulatedRun run([](ULONG t) { return t >= 250 && t % 10 == 0; });
    run.Watch(-31, 450);
    const std::vector<Event> expected = {
        {100, "regular31"}, // nothing finished in 0..99
        {200, "idle-31"},   // the boost lasts one cycle ...
        {200, "regular31"}, // ... and is given again at once while still starved
        {300, "idle-31"},   // frames came back during 200..299: no new boost
    };
    EXPECT_EQ(run.threads.events, expected);
}

// SIGSTOP while the unlock dialog is up, SIGCONT after it: the cycle that spans the pause saw no
// frame, but the render thread did not starve, so it is not boosted.
TEST(Watchdog, APauseOfTheWholeProcessIsNoStarvation) {
    for (const ULONG pause : {250u, 65000u}) {
        SCOPED_TRACE(pause);
        SimulatedRun run([](ULONG t) { return t % 16 == 5; });
        run.threads.PauseAt(100, pause); // as the second cycle begins, before any frame in it
        run.Watch(-31, 1000 + pause);
        EXPECT_TRUE(run.threads.events.empty());
    }
}

TEST(Watchdog, DropGoesBackToTheRunsIdleDelta) {
    SimulatedRun run([](ULONG t) { return t >= 150 && t % 10 == 0; });
    run.Watch(0, 250);
    const std::vector<Event> expected = {{100, "regular31"}, {200, "idle0"}};
    EXPECT_EQ(run.threads.events, expected);
}

TEST(Watchdog, CounterWrapStillCountsAsProgress) {
    SimulatedRun run([](ULONG t) { return t % 50 == 0; }, 0xFFFFFFFEu);
    run.Watch(-31, 500);
    EXPECT_TRUE(run.threads.events.empty());
}

TEST(Watchdog, StopWhileBoostedEndsWatchdogBeforeTheRenderThreadIsLiftedAndJoined) {
    SimulatedRun run([](ULONG) { return false; }); // never finishes a frame
    run.Watch(-31, 150);                           // the host stops during the boosted cycle
    StopThreads(run.stopFlag, kWatchdog, kRender, run.threads);
    const std::vector<Event> expected = {
        {100, "regular31"}, // the watchdog ends at the stop in its boosted cycle, at once
        {150, "wake"},      // the stop: the watchdog woken (here it has ended already)
        {150, "wait8"},     // and waited for first,
        {150, "regular31"}, // then the render thread lifted,
        {150, "wait7"},     // and joined
    };
    EXPECT_EQ(run.threads.events, expected);
    EXPECT_EQ(run.stopFlag.load(), 1u);
}

TEST(Watchdog, StopBeforeTheFirstCycleLeavesPrioritiesAlone) {
    SimulatedRun run([](ULONG) { return false; });
    run.stopFlag = 1;
    RunWatchdog({run.stopFlag, run.frameCounter, -31, kRender}, run.threads);
    EXPECT_TRUE(run.threads.events.empty());
    EXPECT_EQ(run.threads.now(), 0u);
}

} // namespace
} // namespace somnara::framework
