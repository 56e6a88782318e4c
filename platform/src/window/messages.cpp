// Sending, posting and the message loop: WinSendMsg, WinPostMsg, WinGetMsg, WinPeekMsg,
// WinDispatchMsg and WinDefWindowProc. Sent messages to a window of another thread wait until that
// thread runs them (in its WinGetMsg / WinPeekMsg / WinSendMsg); the sender meanwhile runs messages
// sent to itself, so two threads sending to each other do not deadlock.
#include <chrono>

#include "window/window_system.h"

namespace somnara::platform::window {
namespace {

ULONG NowMs() {
    using namespace std::chrono;
    // The steady clock keeps message times from jumping when the system time is set; they are not
    // times of day.
    return (ULONG)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool InRange(ULONG msg, ULONG first, ULONG last) {
    // Both bounds zero means no filter. With 0 and 5, by contrast, only messages 0 to 5 pass.
    if (first == 0 && last == 0) return true;
    return msg >= first && msg <= last;
}

// True when hwnd is the filter window or one of its descendants; caller holds the window lock.
bool MatchesFilter(HWND hwnd, HWND filter) {
    // Walks up the parents from hwnd, so a filter on a frame also accepts its client's messages.
    // The walk ends at a pseudo-window, after comparing it, or at an unknown handle.
    if (!filter) return true;
    for (Window* w = Find(hwnd); w; w = Find(w->parent)) {
        if (w->handle == filter) return true;
        if (IsPseudo(w->handle)) break;
    }
    return false;
}

enum class Fetch { Got, Quit, Empty };

// Posted messages come first, oldest match first; WM_PAINT is made up from paintPending only when
// no posted message matches. Messages that the filter rejects stay queued in their order.
Fetch FetchMessage(const std::shared_ptr<MessageQueue>& q, PQMSG out, HWND filter, ULONG first,
                   ULONG last, bool remove, uint64_t* seen = nullptr) {
    // Lock order: window lock, then queue lock.
    Guard g(WindowLock());
    std::lock_guard lk(q->m);
    // Read under the same lock as the search, so any later change makes the counter differ and
    // WinGetMsg does not sleep through it.
    if (seen) *seen = q->changes;
    for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
        if (!InRange(it->msg, first, last)) continue;
        if (filter && !MatchesFilter(it->hwnd, filter)) continue;
        *out = *it;
        if (remove) q->posted.erase(it);
        return out->msg == WM_QUIT ? Fetch::Quit : Fetch::Got;
    }
    if (InRange(WM_PAINT, first, last)) {
        for (auto it = q->paintPending.begin(); it != q->paintPending.end(); ++it) {
            // A handle whose window has gone is passed over, so no WM_PAINT is made for it.
            if (!Find(*it)) continue;
            if (filter && !MatchesFilter(*it, filter)) continue;
            *out = QMSG{*it, WM_PAINT, nullptr, nullptr, NowMs(), {0, 0}};
            if (remove) q->paintPending.erase(it);
            return Fetch::Got;
        }
    }
    return Fetch::Empty;
}

std::shared_ptr<MessageQueue> QueueOrComplain(const char* call) {
    auto q = CurrentQueue();
    if (!q) Complain(call, "the calling thread has no message queue (WinCreateMsgQueue first)");
    return q;
}

} // namespace

MRESULT CallProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    PFNWP proc = nullptr;
    {
        Guard g(WindowLock());
        Window* w = Find(hwnd);
        if (!w || IsPseudo(hwnd)) return nullptr;
        // Copied out so that the procedure runs with the window lock released; it may take long,
        // send to other threads or destroy its own window.
        proc = w->proc;
    }
    return proc ? proc(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void Deliver(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    bool own;
    {
        Guard g(WindowLock());
        Window* w = Find(hwnd);
        if (!w || IsPseudo(hwnd)) return;
        // Only the thread is read under the lock. If the window goes before the call below,
        // CallProc and WinPostMsg look the handle up again and do nothing.
        own = w->thread == std::this_thread::get_id();
    }
    if (own)
        CallProc(hwnd, msg, mp1, mp2);
    else
        WinPostMsg(hwnd, msg, mp1, mp2);
}

} // namespace somnara::platform::window

using namespace somnara::platform::window;

SOM_API MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    std::shared_ptr<MessageQueue> target;
    {
        Guard g(WindowLock());
        Window* w = Find(hwnd);
        if (!w || IsPseudo(hwnd)) return nullptr;
        // Stays null for the calling thread's own window, whose procedure is then called directly,
        // ahead of anything queued.
        if (w->thread != std::this_thread::get_id()) target = w->queue;
    }
    if (!target) return CallProc(hwnd, msg, mp1, mp2);

    auto s = std::make_shared<SentMessage>();
    s->hwnd = hwnd;
    s->msg = msg;
    s->mp1 = mp1;
    s->mp2 = mp2;
    auto own = CurrentQueue();
    s->replyTo = own;
    {
        std::lock_guard lk(target->m);
        // Tested under the lock that FailPendingSends takes to clear it; a message added after
        // that would never be answered and its sender would wait forever.
        if (!target->alive) return nullptr;
        target->sent.push_back(s);
        ++target->changes;
    }
    target->Wake();
    if (own) {
        // If A sends to B and B's procedure sends back to A, A wakes because its sent list is not
        // empty, runs that message, and B can then finish A's. The lock is not held while messages
        // run.
        while (!s->done.load()) {
            RunSentMessages(own);
            std::unique_lock lk(own->m);
            own->cv.wait(lk, [&] { return s->done.load() || !own->sent.empty(); });
        }
    } else {
        // Without a queue nobody can send to this thread, so it waits on the message's own
        // condition variable for done alone.
        std::unique_lock lk(s->m);
        s->cv.wait(lk, [&] { return s->done.load(); });
    }
    return s->result;
}

SOM_API BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    std::shared_ptr<MessageQueue> q;
    if (hwnd == 0) {
        // A message without a window goes to the calling thread's own queue; this is how WM_CLOSE
        // below posts WM_QUIT.
        q = CurrentQueue();
    } else {
        Guard g(WindowLock());
        Window* w = Find(hwnd);
        if (!w || IsPseudo(hwnd)) return FALSE;
        q = w->queue;
    }
    if (!q) return FALSE;
    {
        std::lock_guard lk(q->m);
        if (!q->alive) return FALSE;
    }
    PostToQueue(q, QMSG{hwnd, msg, mp1, mp2, NowMs(), {0, 0}});
    return TRUE;
}

SOM_API BOOL APIENTRY WinGetMsg(HAB, PQMSG qmsg, HWND filter, ULONG first, ULONG last) {
    auto q = QueueOrComplain("WinGetMsg");
    if (!q || !qmsg) return FALSE;
    for (;;) {
        // Runs on each pass, so messages sent by other threads are handled even when the filter
        // lets nothing through; they are not returned to the caller.
        RunSentMessages(q);
        uint64_t seen = 0;
        switch (FetchMessage(q, qmsg, filter, first, last, true, &seen)) {
        case Fetch::Got:
            return TRUE;
        case Fetch::Quit:
            return FALSE;
        case Fetch::Empty:
            break;
        }
        std::unique_lock lk(q->m);
        // Wake on anything new; a filtered-out message makes one more pass, then waits again.
        q->cv.wait(lk, [&] { return !q->sent.empty() || q->changes != seen; });
    }
}

SOM_API BOOL APIENTRY WinPeekMsg(HAB, PQMSG qmsg, HWND filter, ULONG first, ULONG last,
                                 ULONG remove) {
    auto q = QueueOrComplain("WinPeekMsg");
    if (!q || !qmsg) return FALSE;
    RunSentMessages(q);
    // WM_QUIT counts as a message here and gives TRUE, unlike in WinGetMsg, so a peeking loop has
    // to check for it itself.
    return FetchMessage(q, qmsg, filter, first, last, remove == PM_REMOVE) != Fetch::Empty;
}

SOM_API MRESULT APIENTRY WinDispatchMsg(HAB, PQMSG qmsg) {
    // Messages posted with no window, WM_QUIT among them, have no procedure to go to and are
    // dropped.
    if (!qmsg || !qmsg->hwnd) return nullptr;
    return CallProc(qmsg->hwnd, qmsg->msg, qmsg->mp1, qmsg->mp2);
}

SOM_API MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM, MPARAM) {
    switch (msg) {
    case WM_PAINT: {
        // Nobody paints this window: validate it so that WM_PAINT does not come back.
        HPS ps = WinBeginPaint(hwnd, 0, nullptr);
        WinEndPaint(ps);
        return nullptr;
    }
    case WM_CLOSE:
        // Ends the calling thread's message loop, since WinGetMsg returns FALSE on WM_QUIT; the
        // window itself is not destroyed here.
        WinPostMsg(0, WM_QUIT, nullptr, nullptr);
        return nullptr;
    default:
        return nullptr;
    }
}
