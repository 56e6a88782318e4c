// Internal: the window table, window classes and per-thread message queues of the window system.
// Every structure here is guarded by the one window-system lock (WindowLock); window procedures are
// always called with the lock released, on the thread that created the window.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "os2/win.h"

namespace somnara::platform::window {

// The built-in frame window class (WinCreateStdWindow).
inline constexpr const char* kFrameClass = "#1";
// The frame's client window id.
inline constexpr ULONG kClientId = 0x8008;

struct WindowClass {
    std::string name;
    PFNWP proc = nullptr;
    ULONG style = 0;
    ULONG windowWords = 0; // bytes of window words beyond QWL_USER
};

class MessageQueue;

// A message sent from another thread, waiting for the owner thread to run the window procedure.
struct SentMessage {
    HWND hwnd = 0;
    ULONG msg = 0;
    MPARAM mp1 = nullptr, mp2 = nullptr;
    MRESULT result = nullptr;
    std::atomic<bool> done{false};
    std::shared_ptr<MessageQueue> replyTo; // the sender's queue, woken when done (may be null)
    std::mutex m;                          // for senders without a queue
    std::condition_variable cv;
};

class MessageQueue {
  public:
    HMQ handle = 0;
    HAB hab = 0;
    std::thread::id thread;
    std::mutex m;
    std::condition_variable cv;
    std::deque<QMSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::set<HWND> paintPending; // windows of this queue that need WM_PAINT
    bool alive = true;
    uint64_t changes = 0; // bumped (under m) by every post, send and paint request

    void Wake() { cv.notify_all(); }
};

struct Window {
    HWND handle = 0;
    std::string className;
    PFNWP proc = nullptr;
    HWND parent = 0;
    HWND owner = 0;
    ULONG id = 0;
    ULONG style = 0;
    std::string text;
    LONG x = 0, y = 0, cx = 0, cy = 0; // in the parent's coordinates, origin bottom left
    std::vector<HWND> children;        // z-order, topmost first
    std::vector<uintptr_t> words;      // QWL_USER, then the class's words; pointer-sized slots
    std::map<ULONG, std::vector<BYTE>> presParams;
    bool minimized = false;
    bool vrnNotify = false;
    bool destroying = false;
    bool isFrame = false;
    ULONG frameFlags = 0;
    std::shared_ptr<MessageQueue> queue; // the creating thread's queue
    std::thread::id thread;
    // Last visible region announced to a notified window (window coordinates) and its position.
    std::vector<RECTL> announcedRegion;
    POINTL announcedOrigin{0, 0};
    LONG announcedCx = 0, announcedCy = 0;
};

// ---- The lock and the table (registry.cpp) ----
std::recursive_mutex& WindowLock();
using Guard = std::lock_guard<std::recursive_mutex>;
Window* Find(HWND hwnd); // null for unknown handles; caller holds the lock
Window& Desktop();       // the desktop window (HWND_DESKTOP); caller holds the lock
Window& ObjectWindow();  // HWND_OBJECT
HWND NewHandle();        // caller holds the lock
Window& Insert(std::unique_ptr<Window> w);
void Erase(HWND hwnd);
std::vector<HWND> AllWindows();                        // caller holds the lock
const WindowClass* FindClass(const std::string& name); // caller holds the lock
bool IsPseudo(HWND hwnd);                              // HWND_DESKTOP, HWND_OBJECT

// ---- Queues (message_queue.cpp) ----
std::shared_ptr<MessageQueue> CurrentQueue(); // the calling thread's queue, or null
void PostToQueue(const std::shared_ptr<MessageQueue>& q, const QMSG& msg);
// Runs the messages other threads sent to this queue; returns true if any ran.
bool RunSentMessages(const std::shared_ptr<MessageQueue>& q);
void FailPendingSends(MessageQueue& q);
// Waits up to ms milliseconds for anything new on the calling thread's queue.
void WaitForMessages(int ms);

// ---- Delivery (messages.cpp) ----
// Sends when the window belongs to the calling thread, posts otherwise.
void Deliver(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Calls the window procedure directly (caller is on the window's thread, lock not held).
MRESULT CallProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- Geometry helpers (geometry.cpp) ----
// The window's lower-left corner on the desktop; caller holds the lock.
POINTL ScreenOrigin(const Window& w);
// Visible and all ancestors visible, not minimised; caller holds the lock.
bool IsShowing(const Window& w);
// The top-level window (child of the desktop) that holds w; w itself if it is top-level.
Window* TopLevelOf(Window& w);
// Lays out a frame's client over the frame's area less its border and title bar.
void LayOutFrame(Window& frame);

// Places child into parent's z-order behind `behind` (HWND_TOP, HWND_BOTTOM or a sibling).
void InsertInZOrder(Window& parent, HWND child, HWND behind);

// Minimised (by the window manager) or restored: a minimised window has no visible region.
void SetMinimized(HWND hwnd, bool minimized);

// ---- Change propagation (layout.cpp) ----
// Drops what other parts keep about destroyed windows (focus, display, paint state).
void ForgetDestroyed(const std::vector<HWND>& gone);
// Marks the window and its showing descendants as needing WM_PAINT; with an area (in w's
// coordinates), only those that overlap it. Caller holds the lock.
void InvalidateTree(Window& w, const RECTL* area = nullptr);
// The same for a child, with the area in its parent's coordinates.
void InvalidateChild(Window& child, const RECTL* parentArea);
// After any change of windows' placement, visibility, z-order or existence: announces changed
// visible regions to notified windows and tells the display. Call without holding the lock.
void LayoutChanged();

// Reports a call that the window system cannot honour or that was given bad arguments.
void Complain(const char* call, const std::string& what);

// What the window system tells the display above it and asks of it. The display gives it once,
// as the library loads, before any window exists.
struct DisplayLink {
    void (*topLevelsChanged)();              // top-level windows changed (display_link.h)
    void (*desktopSize)(LONG& cx, LONG& cy); // the desktop's size in pixels
};
void SetDisplayLink(const DisplayLink& link);
// Through the link: top-level windows were created, destroyed, moved, sized, shown, hidden or
// restacked; may be called with the window lock held.
void TellDisplayTopLevelsChanged();
// Through the link: the desktop's size in pixels.
void DisplaysDesktopSize(LONG& cx, LONG& cy);

} // namespace somnara::platform::window
