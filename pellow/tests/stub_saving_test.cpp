// The stub's start and stop, call by call, and its window painting black with the centred text,
// against a recording stand-in for the platform.
#include <gtest/gtest.h>

#include <cstring>

#include "../../framework/tests/fake_platform.h"
#include "family.h"
#include "module_definition.h"

namespace somnara::framework {

// The module's own definition, so that these tests follow it.
constinit const ModuleDefinition kModule = pellow::StubModuleDefinition();

namespace {

using Calls = std::vector<std::string>;

// Built from sizeof, so the expected text follows the size of the structure. Each start compared
// in this file logs this query first, even a start that fails.
const std::string kCapsQuery =
    "DiveQueryCaps(" + std::to_string(sizeof(DIVE_CAPS)) + ", 120, formats, 0)";

// Each test gets a reset fake, a known title and a known anchor block, so the logged calls can be
// compared word for word.
class StubSaving : public ::testing::Test {
  protected:
    void SetUp() override {
        fake::Reset();
        std::strcpy(State().title, "Zzzz Velvane stub (DIVE)");
        // 0x77 is 119 in decimal, which is how it comes back in the expected WinRegisterClass
        // call.
        State().anchorBlock = 0x77;
    }
    // Hands over the log and empties it, so each comparison sees only the calls made since the
    // previous Take.
    Calls Take() {
        Calls calls = fake::Calls();
        fake::Calls().clear();
        return calls;
    }
};

TEST_F(StubSaving, StartMakesTheFramedWindowAndStopGivesEverythingBack) {
    pellow::StubBeginSaving();
    // The whole list is compared, so a missing, extra or reordered call fails the test.
    const Calls start = {
        kCapsQuery,
        "DiveOpen(0, null)",
        "DiveAllocImageBuffer(0x51, LUT8, 320, 240, 0, null)",
        "WinQuerySysValue(1, 20)",
        "WinQuerySysValue(1, 21)",
        "WinRegisterClass(119, Zzzz Velvane stub (DIVE), 0, 0)",
        "WinCreateStdWindow(1, 0x80000000, 0x1000, Zzzz Velvane stub (DIVE), null, 0x2000000, 0, "
        "0)",
        "WinSetWindowPos(0x200, 3, 0, 0, 1024, 768, 0x10B)",
    };
    EXPECT_EQ(Take(), start); // no threads, no blitter, no palette, no region notification
    EXPECT_EQ(State().outputWindow, 0x100u);
    EXPECT_EQ(State().frameWindow, 0x200u);

    pellow::StubEndSaving();
    // The buffer goes back before the DIVE instance 0x51 it belongs to is closed. Only the frame
    // 0x200 is destroyed by name; the output window 0x100 is its child and goes with it.
    const Calls stop = {"DiveFreeImageBuffer(0x51, 5)", "DiveClose(0x51)",
                        "WinDestroyWindow(0x200)"};
    EXPECT_EQ(Take(), stop);
    EXPECT_EQ(State().outputWindow, 0u);
    // A second stop must find nothing left to give back, so no handle is released twice.
    pellow::StubEndSaving();
    EXPECT_TRUE(Take().empty());
}

TEST_F(StubSaving, FailedChecksBeepAndMakeNothing) {
    // The arrange functions are lambdas without captures, since only those convert to a plain
    // function pointer; they act through the global fake.
    struct Case {
        const char* what;
        void (*arrange)();
        Calls expected;
    };
    // A failed query or too shallow a screen ends the start before DiveOpen. A failed open is
    // logged, then beeps, and no DiveClose follows because there is no instance to close.
    const Case cases[] = {
        {"caps query fails",
         [] { fake::Answer().queryCapsResult = DIVE_ERR_NO_DIVE; },
         {kCapsQuery, "DosBeep(500, 500)"}},
        {"7-bit screen", [] { fake::Answer().depth = 7; }, {kCapsQuery, "DosBeep(500, 500)"}},
        {"4-bit screen", [] { fake::Answer().depth = 4; }, {kCapsQuery, "DosBeep(500, 500)"}},
        {"open fails",
         [] { fake::Answer().openResult = DIVE_ERR_NO_DIVE; },
         {kCapsQuery, "DiveOpen(0, null)", "DosBeep(500, 500)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole test, not once per case, so without this reset a 7-bit
        // depth would still be set in the next case.
        fake::Reset();
        c.arrange();
        pellow::StubBeginSaving();
        EXPECT_EQ(Take(), c.expected);
        EXPECT_EQ(State().outputWindow, 0u);
        pellow::StubEndSaving(); // a stop after a start that beeped does nothing
        EXPECT_TRUE(Take().empty());
    }
}

TEST_F(StubSaving, WindowPaintsBlackWithTheTextCentredBothWays) {
    // SWP holds the height before the width, so 768 comes first; the same size returns as the
    // rectangle {0, 0, 1024, 768} below.
    fake::Answer().windowPos = {0, 768, 1024, 0, 0, 0, 0x100};
    pellow::StubBeginSaving();
    // The procedure is taken from the recorded class registration and called directly, with no
    // message loop. The assertion stops the test before a null pointer could be called.
    const PFNWP proc = fake::Answer().registeredProc;
    ASSERT_NE(proc, nullptr);
    Take();
    EXPECT_EQ(LONGFROMMR(proc(0x100, WM_PAINT, MPVOID, MPVOID)), 0);
    // The handle 0x300 is the one painting starts with, and the fill, the text and the end of
    // painting must all use it.
    const Calls paint = {
        "WinBeginPaint(0x100, 0, null)",
        "WinQueryWindowRect(0x100)",
        "WinFillRect(0x300, {0, 0, 1024, 768}, -1)",
        "WinDrawText(0x300, -1, Does nothing..., {0, 0, 1024, 768}, -2, -1, 0x8500)",
        "WinEndPaint(0x300)",
    };
    EXPECT_EQ(Take(), paint);
    // The result 77 comes from the fake's default procedure, so it shows that an unhandled
    // message's answer is passed on unchanged. WM_CHAR is the 0x7A in the log.
    EXPECT_EQ(LONGFROMMR(proc(0x100, WM_CHAR, MPVOID, MPVOID)), 77);
    EXPECT_EQ(Take(), Calls{"WinDefWindowProc(0x100, 0x7A)"});
    pellow::StubEndSaving();
}

} // namespace
} // namespace somnara::framework
