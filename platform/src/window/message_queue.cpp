// Per-thread message queues: WinInitialize, WinTerminate, WinCreateMsgQueue, WinDestroyMsgQueue,
// and the queue plumbing that posting and cross-thread sending use.
#include <chrono>

#include "window/window_system.h"

namespace somnara::platform::window {
namespace {

// Gives each thread at most one message queue and carries messages between threads. Work arrives
// in posted, sent or paintPending under the queue's own mutex; the owner sleeps in
// WaitForMessages, and RunSentMessages answers other threads' sends through Complete.
// WinDestroyMsgQueue first destroys the thread's windows, then fails the sends still waiting, then
// lets go of the queue.
thread_local std::shared_ptr<MessageQueue> tlsQueue;
thread_local HAB tlsAnchor = 0;

std::atomic<ULONG> nextQueue{0x100};
std::atomic<ULONG> nextAnchor{0x10};

// The sender learns the result: its queue is woken (it may be waiting in its own message loop)
// and so is a sender blocked on the message itself.
void Complete(SentMessage& sent, MRESULT result) {
    // The result is stored before done, so a sender that sees done set can read it without a lock.
    sent.result = result;
    sent.done.store(true);
    if (sent.replyTo) {
        std::lock_guard lk(sent.replyTo->m);
        sent.replyTo->Wake();
    }
    std::lock_guard lk(sent.m);
    sent.cv.notify_all();
}

} // namespace

std::shared_ptr<MessageQueue> CurrentQueue() {
    return tlsQueue;
}

void PostToQueue(const std::shared_ptr<MessageQueue>& q, const QMSG& msg) {
    {
        std::lock_guard lk(q->m);
        q->posted.push_back(msg);
        ++q->changes;
    }
    q->Wake();
}

bool RunSentMessages(const std::shared_ptr<MessageQueue>& q) {
    bool ran = false;
    for (;;) {
        std::shared_ptr<SentMessage> s;
        {
            std::lock_guard lk(q->m);
            if (q->sent.empty()) break;
            s = q->sent.front();
            q->sent.pop_front();
        }
        // The queue's mutex is free here, so the window procedure may post to this same queue;
        // sends that arrive meanwhile are taken by the next turn of the loop.
        Complete(*s, CallProc(s->hwnd, s->msg, s->mp1, s->mp2));
        ran = true;
    }
    return ran;
}

void WaitForMessages(int ms) {
    auto q = CurrentQueue();
    if (!q) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    std::unique_lock lk(q->m);
    uint64_t seen = q->changes;
    // Work already queued ends the wait at once. Otherwise the counter, read under the same lock,
    // lets a later post or paint request end it, while a bare wake-up does not.
    if (!q->posted.empty() || !q->sent.empty() || !q->paintPending.empty()) return;
    q->cv.wait_for(lk, std::chrono::milliseconds(ms),
                   [&] { return q->changes != seen || !q->sent.empty(); });
}

void FailPendingSends(MessageQueue& q) {
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
        std::lock_guard lk(q.m);
        // Taken out under the lock but answered after it: Complete locks the sender's queue, and a
        // std::mutex must not be locked twice by one thread. Senders get a null result.
        pending.swap(q.sent);
        q.alive = false;
    }
    for (auto& s : pending)
        Complete(*s, nullptr);
}

} // namespace somnara::platform::window

using namespace somnara::platform::window;

SOM_API HAB APIENTRY WinInitialize(ULONG) {
    if (!tlsAnchor) tlsAnchor = nextAnchor++;
    return tlsAnchor;
}

SOM_API BOOL APIENTRY WinTerminate(HAB hab) {
    if (!hab || hab != tlsAnchor) return FALSE;
    tlsAnchor = 0;
    return TRUE;
}

SOM_API HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG) {
    if (tlsQueue) {
        Complain("WinCreateMsgQueue", "this thread already has a message queue");
        return 0;
    }
    auto q = std::make_shared<MessageQueue>();
    q->handle = nextQueue++;
    q->hab = hab;
    q->thread = std::this_thread::get_id();
    tlsQueue = q;
    return q->handle;
}

SOM_API BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq) {
    if (!tlsQueue || tlsQueue->handle != hmq) {
        Complain("WinDestroyMsgQueue", "not the calling thread's queue");
        return FALSE;
    }
    // Windows of this thread cannot outlive its queue.
    std::vector<HWND> own;
    {
        // Handles are gathered under the lock and destroyed after it, since window procedures run
        // with the lock released.
        Guard g(WindowLock());
        for (HWND h : AllWindows()) {
            Window* w = Find(h);
            if (w && w->queue == tlsQueue &&
                (w->parent == HWND_DESKTOP || w->parent == HWND_OBJECT))
                own.push_back(h);
        }
    }
    for (HWND h : own)
        WinDestroyWindow(h);
    FailPendingSends(*tlsQueue);
    tlsQueue.reset();
    return TRUE;
}
