// The window core: classes, creation and destruction, sending and posting (also across threads),
// the message loop, the window tree and z-order, frames, and what windows carry.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "os2/win.h"

namespace {

// The tests drive the windowing calls through two small window procedures, which the fixture
// registers as the classes "Recording" and "Refusing". The first one logs every message it gets
// into one shared list, guarded by a lock because other threads also send and post here. A test
// creates windows with Make, lets messages flow through Drain or a loop of its own, and then reads
// the log back per window with MessagesFor or asks the window calls for their state. Each test has
// its own message queue, while the log outlives it and is emptied in SetUp.
struct Seen {
    HWND hwnd;
    ULONG msg;
    std::thread::id thread;
};
std::vector<Seen> seen;
std::mutex seenLock;

// The inner scope releases the lock before the default procedure runs. A std::mutex is not
// recursive, so a message sent back here from that call would otherwise deadlock.
MRESULT APIENTRY RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    {
        std::lock_guard lk(seenLock);
        seen.push_back({hwnd, msg, std::this_thread::get_id()});
    }
    // The sum shows that both parameters went in and the result came out: 2 and 40 give 42, 20 and
    // 3 give 23.
    if (msg == WM_USER) return MRFROMLONG(LONGFROMMP(mp1) + LONGFROMMP(mp2));
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT APIENTRY RefusingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // A nonzero answer to WM_CREATE calls the creation off.
    if (msg == WM_CREATE) return MRFROMLONG(1);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Picks one window's messages in arrival order. It compares only the handle, so it still works
// after the window is destroyed. The result is a copy, so the caller needs no lock to read it.
std::vector<ULONG> MessagesFor(HWND hwnd) {
    std::lock_guard lk(seenLock);
    std::vector<ULONG> out;
    for (auto& s : seen)
        if (s.hwnd == hwnd) out.push_back(s.msg);
    return out;
}

class WindowCore : public ::testing::Test {
  protected:
    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, 0u);
        ASSERT_TRUE(WinRegisterClass(hab, "Recording", RecordingProc, 0, 8));
        ASSERT_TRUE(WinRegisterClass(hab, "Refusing", RefusingProc, 0, 0));
        // Records of an earlier test must go, since MessagesFor could not tell them apart if a
        // handle value came up again.
        std::lock_guard lk(seenLock);
        seen.clear();
    }
    void TearDown() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    // Each window goes in at the top of its siblings, which the z-order test relies on.
    HWND Make(LONG x, LONG y, LONG cx, LONG cy, HWND parent = HWND_DESKTOP,
              ULONG style = WS_VISIBLE) {
        return WinCreateWindow(parent, "Recording", "text", style, x, y, cx, cy, HWND_DESKTOP,
                               HWND_TOP, 7, nullptr, nullptr);
    }
    // Dispatches everything queued, without blocking.
    void Drain() {
        QMSG q;
        // PM_REMOVE is what ends this loop: a message left in the queue would be found again on
        // each pass.
        while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab, &q);
    }
    HAB hab = 0;
    HMQ hmq = 0;
};

TEST_F(WindowCore, CreateSendsCreateAndDestroySendsDestroyToChildrenToo) {
    HWND parent = Make(0, 0, 100, 100);
    HWND child = Make(10, 10, 20, 20, parent);
    ASSERT_NE(parent, 0u);
    ASSERT_NE(child, 0u);
    EXPECT_TRUE(WinIsWindow(hab, parent));
    // Nothing may reach the procedure before WM_CREATE, and below, nothing after WM_DESTROY.
    EXPECT_EQ(MessagesFor(parent).front(), (ULONG)WM_CREATE);
    EXPECT_EQ(WinQueryWindow(child, QW_PARENT), parent);
    EXPECT_EQ(WinQueryWindow(parent, QW_PARENT), HWND_DESKTOP);

    EXPECT_TRUE(WinDestroyWindow(parent));
    EXPECT_FALSE(WinIsWindow(hab, parent));
    EXPECT_FALSE(WinIsWindow(hab, child));
    EXPECT_EQ(MessagesFor(parent).back(), (ULONG)WM_DESTROY);
    EXPECT_EQ(MessagesFor(child).back(), (ULONG)WM_DESTROY);
    // The handle is dead by now, so a second destroy reports failure.
    EXPECT_FALSE(WinDestroyWindow(parent));
}

TEST_F(WindowCore, UnknownClassAndRefusedCreationGiveNoWindow) {
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0,
                              nullptr, nullptr),
              0u);
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "Refusing", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, nullptr,
                              nullptr),
              0u);
}

TEST_F(WindowCore, SendRunsTheProcedureAtOnceAndReturnsItsResult) {
    HWND w = Make(0, 0, 10, 10);
    // No loop runs here, so the result can only come from a direct call of the procedure.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER, MPFROMLONG(2), MPFROMLONG(40))), 42);
    EXPECT_EQ(WinSendMsg(0xDEAD, WM_USER, MPFROMLONG(2), MPFROMLONG(40)), nullptr);
    WinDestroyWindow(w);
}

TEST_F(WindowCore, PostedMessagesArriveInOrderAndQuitEndsTheLoop) {
    HWND w = Make(0, 0, 10, 10);
    // Messages left from the creation are dispatched and then wiped from the log, so that the
    // exact comparison below sees only the posted ones.
    Drain();
    {
        std::lock_guard lk(seenLock);
        seen.clear();
    }
    EXPECT_TRUE(WinPostMsg(w, WM_USER + 1, nullptr, nullptr));
    EXPECT_TRUE(WinPostMsg(w, WM_USER + 2, nullptr, nullptr));
    // With no window given, the message goes to the calling thread's own queue.
    EXPECT_TRUE(WinPostMsg(0, WM_QUIT, nullptr, nullptr));
    // Queued behind WM_QUIT, so the loop ends before reaching it: two passes, not three. The Drain
    // further down takes it out.
    EXPECT_TRUE(WinPostMsg(w, WM_USER + 3, nullptr, nullptr));
    QMSG q;
    int loops = 0;
    while (WinGetMsg(hab, &q, 0, 0, 0)) {
        WinDispatchMsg(hab, &q);
        ++loops;
    }
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(MessagesFor(w), (std::vector<ULONG>{WM_USER + 1, WM_USER + 2}));
    EXPECT_FALSE(WinPostMsg(0xDEAD, WM_USER, nullptr, nullptr));
    Drain();
    WinDestroyWindow(w);
}

TEST_F(WindowCore, PostFromAThreadWithoutQueueReachesTheOwnerThread) {
    HWND w = Make(0, 0, 10, 10);
    Drain();
    std::thread poster([&] { WinPostMsg(w, WM_USER + 5, MPFROMLONG(9), nullptr); });
    QMSG q;
    // The filter lets only this one message through, and the call blocks until it arrives, so the
    // test needs no other wait for the poster.
    ASSERT_TRUE(WinGetMsg(hab, &q, 0, WM_USER + 5, WM_USER + 5));
    poster.join();
    EXPECT_EQ(q.hwnd, w);
    EXPECT_EQ(LONGFROMMP(q.mp1), 9);
    WinDestroyWindow(w);
}

TEST_F(WindowCore, SendFromAnotherThreadRunsOnTheOwnerThread) {
    HWND w = Make(0, 0, 10, 10);
    Drain();
    {
        std::lock_guard lk(seenLock);
        seen.clear();
    }
    std::atomic<LONG> result{0};
    std::thread sender([&] {
        // This waits until the owner thread has handled the message. Only then is WM_QUIT posted,
        // so the loop below cannot end before the result is there.
        result = LONGFROMMR(WinSendMsg(w, WM_USER, MPFROMLONG(20), MPFROMLONG(3)));
        WinPostMsg(w, WM_QUIT, nullptr, nullptr);
    });
    QMSG q;
    // The loop has to run before the join: the sender is stuck in WinSendMsg until this thread
    // takes messages, and joining first would deadlock.
    while (WinGetMsg(hab, &q, 0, 0, 0))
        WinDispatchMsg(hab, &q);
    sender.join();
    EXPECT_EQ(result.load(), 23);
    std::lock_guard lk(seenLock);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().msg, (ULONG)WM_USER);
    EXPECT_EQ(seen.front().thread, std::this_thread::get_id());
}

TEST_F(WindowCore, ZOrderFollowsCreationAndSetWindowPos) {
    HWND a = Make(0, 0, 10, 10), b = Make(0, 0, 10, 10), c = Make(0, 0, 10, 10);
    auto order = [&] {
        std::vector<HWND> out;
        // Walks from the front window to the back and keeps only the test's own three, whatever
        // else the desktop holds.
        for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
            if (h == a || h == b || h == c) out.push_back(h);
        return out;
    };
    EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));
    WinSetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(order(), (std::vector<HWND>{b, a, c}));
    WinSetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));
    WinSetWindowPos(c, a, 0, 0, 0, 0, SWP_ZORDER); // just behind a
    EXPECT_EQ(order(), (std::vector<HWND>{b, a, c}));
    EXPECT_EQ(WinQueryWindow(a, QW_PREV), b);
    for (HWND h : {a, b, c})
        WinDestroyWindow(h);
}

TEST_F(WindowCore, PositionSizeAndMapping) {
    HWND parent = Make(100, 50, 300, 200);
    HWND child = Make(10, 20, 30, 40, parent);
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(child, &swp));
    EXPECT_EQ(swp.x, 10);
    EXPECT_EQ(swp.y, 20);
    EXPECT_EQ(swp.cx, 30);
    EXPECT_EQ(swp.cy, 40);
    POINTL p{1, 2};
    // Each parent's offset is added: x is 100 + 10 + 1 = 111, y is 50 + 20 + 2 = 72.
    WinMapWindowPoints(child, HWND_DESKTOP, &p, 1);
    EXPECT_EQ(p.x, 111);
    EXPECT_EQ(p.y, 72);
    WinMapWindowPoints(HWND_DESKTOP, child, &p, 1);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    // Without SWP_ZORDER the second argument is not used. The rectangle read next starts at 0, 0,
    // so its right and top equal the new size.
    WinSetWindowPos(parent, 0, 5, 6, 70, 80, SWP_MOVE | SWP_SIZE);
    RECTL r;
    WinQueryWindowRect(parent, &r);
    EXPECT_EQ(r.xRight, 70);
    EXPECT_EQ(r.yTop, 80);
    ASSERT_TRUE(WinQueryWindowPos(parent, &swp));
    EXPECT_EQ(swp.x, 5);
    EXPECT_EQ(swp.y, 6);
    WinDestroyWindow(parent);
}

TEST_F(WindowCore, DesktopSizeAnswersTheSystemValues) {
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 768);
}

TEST_F(WindowCore, FrameWithoutControlsHasTheClientOverItsWholeArea) {
    ULONG flags = FCF_NOBYTEALIGN;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Recording", nullptr,
                                    WS_SYNCPAINT, 0, 0, &client);
    ASSERT_NE(frame, 0u);
    ASSERT_NE(client, 0u);
    // Only the frame is placed; the client has to follow to the full 1024 by 768 by itself.
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 1024, 768,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_DEACTIVATE);
    EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame);
    SWP swp;
    WinQueryWindowPos(client, &swp);
    EXPECT_EQ(swp.x, 0);
    EXPECT_EQ(swp.y, 0);
    EXPECT_EQ(swp.cx, 1024);
    EXPECT_EQ(swp.cy, 768);
    EXPECT_TRUE(WinIsWindowVisible(client));
    WinDestroyWindow(frame);
    EXPECT_FALSE(WinIsWindow(hab, client));
}

TEST_F(WindowCore, ShowHideEnableFocus) {
    HWND w = Make(0, 0, 10, 10, HWND_DESKTOP, 0);
    EXPECT_FALSE(WinIsWindowVisible(w));
    WinShowWindow(w, TRUE);
    EXPECT_TRUE(WinIsWindowVisible(w));
    WinShowWindow(w, FALSE);
    EXPECT_FALSE(WinIsWindowVisible(w));
    EXPECT_TRUE(WinIsWindowEnabled(w));
    WinEnableWindow(w, FALSE);
    EXPECT_FALSE(WinIsWindowEnabled(w));
    // The window is hidden and disabled at this point and is still expected to take the focus.
    WinSetFocus(HWND_DESKTOP, w);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), w);
    WinDestroyWindow(w);
    // Destroying the focus window must leave no focus, not a dead handle.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), 0u);
}

TEST_F(WindowCore, TextWordsAndPresentationParameters) {
    HWND w = Make(0, 0, 10, 10);
    char buf[8];
    EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), 4);
    EXPECT_STREQ(buf, "text");
    WinSetWindowText(w, "a longer text");
    // Eight bytes hold seven characters and the closing zero, which is not counted.
    EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), 7); // cut to the buffer
    EXPECT_STREQ(buf, "a longe");
    EXPECT_TRUE(WinSetWindowULong(w, QWL_USER, 0xCAFEF00D));
    EXPECT_EQ(WinQueryWindowULong(w, QWL_USER), 0xCAFEF00Du);
    EXPECT_TRUE(WinSetWindowULong(w, 8, 5)); // the class's second word
    EXPECT_FALSE(WinSetWindowULong(w, 12, 5));
    BYTE bgr[3] = {0x10, 0x20, 0x30};
    EXPECT_TRUE(WinSetPresParam(w, PP_FOREGROUNDCOLOR, 3, bgr));
    BYTE back[4] = {};
    ULONG found = 0;
    // The answer is the stored length, 3, not the 4 bytes of room offered.
    EXPECT_EQ(WinQueryPresParam(w, PP_FOREGROUNDCOLOR, 0, &found, sizeof back, back, 0), 3u);
    EXPECT_EQ(found, (ULONG)PP_FOREGROUNDCOLOR);
    EXPECT_EQ(back[0], 0x10);
    EXPECT_EQ(back[2], 0x30);
    // Nothing was dispatched in between, so the notice was sent straight from WinSetPresParam, not
    // posted.
    EXPECT_EQ(MessagesFor(w).back(), (ULONG)WM_PRESPARAMCHANGED);
    WinDestroyWindow(w);
}

} // namespace
