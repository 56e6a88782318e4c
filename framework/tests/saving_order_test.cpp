// The start and the end of saving, call by call, with every failure path, against a recording
// stand-in for the platform.
#include <gtest/gtest.h>

#include <algorithm>

#include "../src/output_window.h"
#include "fake_platform.h"
#include "test_module_definition.h"

namespace somnara::framework {
namespace {

using Calls = std::vector<std::string>;

// Compares the text of recorded platform calls, so both the order and the arguments of a start or
// stop count. A test sets results through fake::Answer(), runs BeginSaving or EndSaving, then
// drains the log, so that the next comparison holds only new calls. The Saving fixture prepares
// the fake and the module state for its tests, while the plain TEST cases do their own setting up.
// The render loop tests call the thread function directly on the test's thread, with the state
// filled in by hand.
const std::string kCapsQuery =
    "DiveQueryCaps(" + std::to_string(sizeof(DIVE_CAPS)) + ", 120, formats, 0)";

// The fifteen calls of a borderless start. The first pair of size queries comes from the
// half-screen mode that PrepareState selects, the second pair sizes the window. Tests index into
// this order: entry 8 creates the window, entry 12 sets the render thread's priority. Only the
// allocation and the idle delta vary.
Calls BorderlessStart(const std::string& alloc, LONG idleDelta) {
    return {
        "WinQuerySysValue(1, 20)",
        "WinQuerySysValue(1, 21)",
        kCapsQuery,
        "DiveOpen(0, null)",
        alloc,
        "WinQuerySysValue(1, 20)",
        "WinQuerySysValue(1, 21)",
        "WinRegisterClass(119, Test (DIVE), 0, 0)",
        "WinCreateWindow(1, Test (DIVE), null, 0x80000000, 0, 0, 1024, 768, 1, 3, 0, null, null)",
        "WinSetVisibleRegionNotify(0x100, 1)",
        "WinPostMsg(0x100, 0x7F, (nil), (nil))",
        "_beginthread(render, null, 8192, null)",
        "DosSetPriority(2, 1, " + std::to_string(idleDelta) + ", 11)",
        "_beginthread(watchdog, null, 16384, null)",
        "DosSetPriority(2, 2, 31, 12)",
    };
}

// Thread 12 is the watchdog, 11 the render thread. The watchdog must have ended before the render
// thread is raised, since it could otherwise drop the priority again; the raise keeps the last
// wait from hanging on a thread that gets hardly any processor time.
const Calls kThreadStop = {
    "DosWaitThread(12, 0)",
    "DosSetPriority(2, 2, 31, 11)",
    "DosWaitThread(11, 0)",
};

// Each test begins with a loaded module that is not saving, set to a borderless window and
// half-screen images, so a 1024 x 768 screen gives 512 x 384.
class Saving : public ::testing::Test {
  protected:
    void SetUp() override {
        fake::Reset();
        PrepareState();
    }
    // The calls made since the last look.
    Calls Take() {
        // Copied before the clear, because fake::Calls() refers to the log itself.
        Calls calls = fake::Calls();
        fake::Calls().clear();
        return calls;
    }
};

TEST_F(Saving, BorderlessStartAndStopRunInOrder) {
    BeginSaving();
    EXPECT_EQ(Take(), BorderlessStart("DiveAllocImageBuffer(0x51, LUT8, 512, 384, 0, null)", 0));
    EXPECT_EQ(State().outputWindow, 0x100u);
    EXPECT_EQ(State().stopFlag.load(), 0u);
    EXPECT_EQ(State().frameCounter.load(), 0u);
    EXPECT_EQ(fake::Answer().registeredProc, OutputWindowProc);

    EndSaving();
    // Both threads are gone before the output is undone, since the render thread works in the
    // image buffer. The buffer is then freed while its DIVE instance is still open.
    Calls expected = kThreadStop;
    expected.insert(expected.end(), {
                                        "WinSetVisibleRegionNotify(0x100, 0)",
                                        "DiveFreeImageBuffer(0x51, 5)",
                                        "DiveClose(0x51)",
                                        "WinSetWindowPos(0x100, 3, 0, 0, 0, 0, 0x4)",
                                        "WinDestroyWindow(0x100)",
                                    });
    EXPECT_EQ(Take(), expected);
    EXPECT_EQ(State().outputWindow, 0u);
    EXPECT_EQ(State().diveInstance, 0u);
    EXPECT_EQ(State().stopFlag.load(), 1u);

    EndSaving(); // not saving any more: nothing
    EXPECT_TRUE(Take().empty());
}

TEST_F(Saving, FramedWindowIsTornDownAsFramedEvenIfTheSettingChangedMeanwhile) {
    SetRecordWord(kFramedOffset, 1);
    BeginSaving();
    Calls calls = Take();
    // One more than a borderless start: the frame is created first and then sized by a separate
    // WinSetWindowPos, which moves every later entry up by one.
    ASSERT_EQ(calls.size(), 16u);
    EXPECT_EQ(calls[8], "WinCreateStdWindow(1, 0x80000000, 0x1000, Test (DIVE), null, "
                        "0x2000000, 0, 0)");
    EXPECT_EQ(calls[9], "WinSetWindowPos(0x200, 3, 0, 0, 1024, 768, 0x10B)");
    EXPECT_EQ(calls[10], "WinSetVisibleRegionNotify(0x100, 1)"); // the client shows the image
    EXPECT_EQ(calls[11], "WinPostMsg(0x100, 0x7F, (nil), (nil))");
    EXPECT_EQ(State().outputWindow, 0x100u);
    EXPECT_EQ(State().frameWindow, 0x200u);

    // The stop has to go by the window the start created, not by the record, which may change in
    // between.
    SetRecordWord(kFramedOffset, 0); // the setup dialog's OK while saving
    EndSaving();
    calls = Take();
    // Three calls stop the threads, then come the notification, the buffer, the instance and the
    // window. The WinSetWindowPos of a borderless stop is absent.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[3], "WinSetVisibleRegionNotify(0x100, 0)");
    EXPECT_EQ(calls[6], "WinDestroyWindow(0x200)"); // the frame, which takes its client along
    EXPECT_EQ(State().outputWindow, 0u);
}

TEST_F(Saving, PriorityFlagChoosesTheIdleDelta) {
    // Zero keeps delta 0 and every other value tried gives -31; -1 and 5 show that neither the
    // sign nor the exact value 1 matters.
    const std::pair<LONG, LONG> cases[] = {{0, 0}, {1, -31}, {-1, -31}, {5, -31}};
    for (auto [priorityFlag, idleDelta] : cases) {
        State().priorityFlag = priorityFlag;
        BeginSaving();
        const Calls calls = Take();
        ASSERT_EQ(calls.size(), 15u);
        EXPECT_EQ(calls[12], "DosSetPriority(2, 1, " + std::to_string(idleDelta) + ", 11)")
            << "priorityFlag " << priorityFlag;
        EXPECT_EQ(State().idleDelta, idleDelta);
        EndSaving();
        // Drops the stop's calls, so that the next round counts fifteen from its own start.
        Take();
    }
}

TEST_F(Saving, FailedVideoChecksBeepAndCreateNothing) {
    struct Case {
        const char* what;
        void (*arrange)();
        size_t callsBeforeBeep; // the last of them is the failing call (or its clean-up)
    };
    // The counts include the two size queries: the caps query is call 3 and the open call 4. A
    // failed allocation is call 5 and is followed by DiveClose, which makes 6 and puts the close
    // at index 5. The depth cases stop right after the caps query, before anything is opened.
    const Case cases[] = {
        {"caps query fails", [] { fake::Answer().queryCapsResult = DIVE_ERR_NO_DIVE; }, 3},
        {"4-bit screen", [] { fake::Answer().depth = 4; }, 3},
        {"7-bit screen", [] { fake::Answer().depth = 7; }, 3},
        {"open fails", [] { fake::Answer().openResult = DIVE_ERR_NO_DIVE; }, 4},
        {"no image buffer", [] { fake::Answer().allocResult = DIVE_ERR_INSUFFICIENT_LENGTH; }, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the fake is reset here; the module state runs on from case to case, so a failed
        // start that left something behind would show in the next one.
        fake::Reset();
        c.arrange();
        BeginSaving();
        const Calls calls = Take();
        ASSERT_EQ(calls.size(), c.callsBeforeBeep + 1);
        EXPECT_EQ(calls.back(), "DosBeep(500, 500)");
        for (const std::string& call : calls) {
            EXPECT_EQ(call.find("WinCreate"), std::string::npos) << call;
            EXPECT_EQ(call.find("_beginthread"), std::string::npos) << call;
        }
        EXPECT_EQ(State().outputWindow, 0u);
        EndSaving();
        EXPECT_TRUE(Take().empty()) << "a stop after a failed start does nothing";
    }
    // The buffer that could not be allocated leaves no open instance behind.
    fake::Reset();
    fake::Answer().allocResult = DIVE_ERR_INSUFFICIENT_LENGTH;
    BeginSaving();
    EXPECT_EQ(Take()[5], "DiveClose(0x51)");
}

TEST_F(Saving, EightBitScreenIsEnough) {
    // The lowest depth that passes, next to the 7 refused above.
    fake::Answer().depth = 8;
    BeginSaving();
    EXPECT_EQ(State().outputWindow, 0x100u);
    EndSaving();
}

TEST_F(Saving, RenderThreadThatCannotStartUndoesTheOutputAndBeeps) {
    for (uint32_t framed : {0u, 1u}) {
        SCOPED_TRACE(framed ? "framed" : "borderless");
        fake::Reset();
        // The value _beginthread returns when it cannot start a thread.
        fake::Answer().renderThread = -1;
        SetRecordWord(kFramedOffset, framed);
        BeginSaving();
        Calls calls = Take();
        // Counted from the end, because the framed start is one call longer than the borderless
        // one.
        const Calls tail(calls.end() - 6, calls.end());
        const Calls expected = {
            "_beginthread(render, null, 8192, null)",
            "WinSetVisibleRegionNotify(0x100, 0)",
            "DiveFreeImageBuffer(0x51, 5)",
            "DiveClose(0x51)",
            framed ? "WinDestroyWindow(0x200)" : "WinDestroyWindow(0x100)",
            "DosBeep(500, 500)",
        };
        EXPECT_EQ(tail, expected); // no watchdog, no priority change
        EXPECT_EQ(State().outputWindow, 0u);
        EXPECT_EQ(State().diveInstance, 0u);
        EndSaving();
        EXPECT_TRUE(Take().empty());
    }
}

TEST_F(Saving, WindowThatCannotBeMadeGivesTheVideoBackAndBeeps) {
    fake::Answer().createdWindow = 0;
    BeginSaving();
    const Calls calls = Take();
    const Calls tail(calls.end() - 4, calls.end());
    // With no window there is no visible-region notification to switch off and nothing to destroy;
    // only the buffer and the instance are given back, in that order.
    const Calls expected = {
        "WinCreateWindow(1, Test (DIVE), null, 0x80000000, 0, 0, 1024, 768, 1, 3, 0, null, null)",
        "DiveFreeImageBuffer(0x51, 5)",
        "DiveClose(0x51)",
        "DosBeep(500, 500)",
    };
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(State().outputWindow, 0u);
}

TEST_F(Saving, SecondStartWhileSavingIsIgnored) {
    BeginSaving();
    Take();
    // A second run would overwrite the handles of the first, which could then no longer be
    // released. The call is dropped without even a beep.
    BeginSaving();
    EXPECT_TRUE(Take().empty());
    EndSaving();
}

TEST(SavingImageSize, FollowsTheResolutionBlockAcrossStarts) {
    // One sequence of starts on one module: the size carries over where the mode says so.
    struct Step {
        uint8_t mode;
        int16_t width, height;
        LONG screenWidth, screenHeight;
        ULONG expectedWidth, expectedHeight;
    };
    // The order of the rows matters: "unchanged" means the size left by the row above, so moving a
    // row alters what the following ones expect. With 0 x 240 the valid height is not taken
    // either; both sides stay at 1280 x 1024.
    const Step steps[] = {
        {0, 0, 0, 1024, 768, 400, 300},       // before any start: the module's size
        {4, 0, 0, 1024, 768, 400, 300},       // unknown mode: unchanged
        {2, 0, 0, 1024, 768, 512, 384},       // half the screen
        {2, 0, 0, 1023, 767, 511, 383},       // rounded toward zero
        {0, 0, 0, 1023, 767, 511, 383},       // kept from the last start
        {2, 0, 0, 1, 1, 1, 1},                // half a side of one pixel is one pixel
        {2, 0, 0, 1, 600, 1, 300},            //   likewise on one side
        {2, 0, 0, 600, 1, 300, 1},            //   and on the other
        {3, 320, 240, 1024, 768, 320, 240},   // custom
        {1, 0, 0, 1280, 1024, 1280, 1024},    // the screen's size
        {3, 0, 240, 1024, 768, 1280, 1024},   // a custom size that is not positive: unchanged
        {3, -16, -16, 1024, 768, 1280, 1024}, //   likewise
    };
    fake::Reset();
    PrepareState();
    // PrepareState leaves these two alone, so a size from an earlier test would carry into the
    // first row. At zero the start falls back to the module's 400 x 300.
    State().imageWidth = State().imageHeight = 0; // as in a process that never started saving
    for (const Step& step : steps) {
        // Needed for the check of calls.front() below, which must see this start's first call and
        // not the last stop's.
        fake::Calls().clear();
        fake::Answer().screenWidth = step.screenWidth;
        fake::Answer().screenHeight = step.screenHeight;
        SetResolution(step.mode, step.width, step.height);
        BeginSaving();
        char alloc[96];
        std::snprintf(alloc, sizeof alloc, "DiveAllocImageBuffer(0x51, LUT8, %u, %u, 0, null)",
                      step.expectedWidth, step.expectedHeight);
        const Calls& calls = fake::Calls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), alloc), calls.end())
            << "mode " << int(step.mode) << ": " << alloc;
        // Only the screen-sized modes ask for the screen's size before the video query.
        EXPECT_EQ(calls.front().starts_with("WinQuerySysValue"), step.mode == 1 || step.mode == 2)
            << "mode " << int(step.mode);
        EXPECT_EQ(State().imageWidth, SHORT(step.expectedWidth));
        EXPECT_EQ(State().imageHeight, SHORT(step.expectedHeight));
        EndSaving();
    }
}

TEST(SavingRenderLoop, FramesAreAccessedBlittedCountedAndYielded) {
    struct Case {
        uint32_t lowerCpuLoad;
        const char* sleep;
    };
    // Any non-zero setting sleeps 1 ms, so 7 behaves like 1; zero still calls DosSleep, which
    // gives up the rest of the time slice.
    for (const Case c : {Case{0, "DosSleep(0)"}, Case{1, "DosSleep(1)"}, Case{7, "DosSleep(1)"}}) {
        fake::Reset();
        PrepareState();
        SetRecordWord(kLowerCpuLoadOffset, c.lowerCpuLoad);
        // What BeginSaving would have set; the loop runs here without a start.
        State().diveInstance = 0x51;
        State().imageBuffer = 5;
        State().stopFlag = 0;
        State().frameCounter = 0;
        // Ends the loop from within the second sleep, hence two whole frames and a counter of 2.
        fake::Answer().stopAfterSleeps = 2;
        TestRenderThread(nullptr);
        const Calls frame = {"DiveBeginImageBufferAccess(0x51, 5)",
                             "DiveEndImageBufferAccess(0x51, 5)", "DiveBlitImage(0x51, 5, 0)",
                             c.sleep};
        // The handler is set once around the whole loop, not once a frame, because CrashGuard
        // lives as long as the thread function.
        Calls expected = {"DosSetExceptionHandler(0)"};
        expected.insert(expected.end(), frame.begin(), frame.end());
        expected.insert(expected.end(), frame.begin(), frame.end());
        expected.push_back("DosUnsetExceptionHandler");
        EXPECT_EQ(fake::Calls(), expected);
        EXPECT_EQ(State().frameCounter.load(), 2u);
    }
}

TEST(SavingRenderLoop, StopBeforeTheFirstFrameNeverEntersTheLoop) {
    fake::Reset();
    PrepareState();
    State().stopFlag = 1;
    TestRenderThread(nullptr);
    // The guard is built before the stop flag is first looked at, so its pair of calls appears
    // even without a frame.
    const Calls expected = {"DosSetExceptionHandler(0)", "DosUnsetExceptionHandler"};
    EXPECT_EQ(fake::Calls(), expected);
}

TEST(SavingRenderLoop, SetPaletteGoesToTheRunsInstance) {
    fake::Reset();
    // SetPalette is given no instance and must take it from the module state.
    State().diveInstance = 0x51;
    RGB2 entries[3] = {};
    SetPalette(10, 3, entries);
    EXPECT_EQ(fake::Calls(), Calls{"DiveSetSourcePalette(0x51, 10, 3)"});
}

} // namespace
} // namespace somnara::framework
