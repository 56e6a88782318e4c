// Window classes and the life of a window: WinRegisterClass, WinCreateWindow, WinDestroyWindow.
#include <algorithm>

#include "window/window_system.h"

namespace somnara::platform::window {
// Registers window classes and takes windows from creation to removal. Creation fills a record
// from its class, links it into the parent's z-order and the table under the window lock, and then
// runs WM_CREATE, which may refuse. Destruction marks a whole subtree, sends WM_DESTROY while the
// records still exist, and only then erases them. A creating thread needs a message queue, and
// only that thread may destroy the window.
void RegisterClassLocked(const WindowClass& wc);
MRESULT APIENTRY FrameWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

namespace {

// Run under the window lock by both registration and creation, so the frame class exists before
// the first lookup without a separate start-up call.
void EnsureBuiltInClasses() {
    if (!FindClass(kFrameClass)) RegisterClassLocked({kFrameClass, FrameWindowProc, 0, 0});
}

// Lists a window before its children, depth first: A with children B and C, where B holds D, gives
// A, B, D, C. WM_DESTROY follows this order.
void CollectSubtree(Window& w, std::vector<HWND>& out) {
    out.push_back(w.handle);
    for (HWND c : w.children)
        if (Window* cw = Find(c)) CollectSubtree(*cw, out);
}

} // namespace

// Places a new child into its parent's z-order: behind `behind`, or on top / at the bottom.
void InsertInZOrder(Window& parent, HWND child, HWND behind) {
    auto& kids = parent.children;
    // Taking the child out first lets this also move an existing child, and keeps it from being
    // listed twice.
    kids.erase(std::remove(kids.begin(), kids.end(), child), kids.end());
    if (behind == HWND_BOTTOM) {
        kids.push_back(child);
        return;
    }
    // The front of the list is the top. With A, B, C and `behind` = A the result is A, child, B,
    // C; a `behind` that is not a sibling puts the child on top.
    auto it = std::find(kids.begin(), kids.end(), behind);
    if (behind == HWND_TOP || it == kids.end())
        kids.insert(kids.begin(), child);
    else
        kids.insert(it + 1, child);
}

} // namespace somnara::platform::window

using namespace somnara::platform::window;

SOM_API BOOL APIENTRY WinRegisterClass(HAB, PCSZ className, PFNWP proc, ULONG style,
                                       ULONG windowWords) {
    if (!className || !*className) {
        Complain("WinRegisterClass", "no class name");
        return FALSE;
    }
    Guard g(WindowLock());
    EnsureBuiltInClasses();
    RegisterClassLocked({className, proc, style, windowWords});
    return TRUE;
}

SOM_API HWND APIENTRY WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x,
                                      LONG y, LONG cx, LONG cy, HWND owner, HWND insertBehind,
                                      ULONG id, PVOID ctlData, PVOID) {
    auto queue = CurrentQueue();
    if (!queue) {
        Complain("WinCreateWindow", "the calling thread has no message queue");
        return 0;
    }
    HWND hwnd;
    {
        Guard g(WindowLock());
        EnsureBuiltInClasses();
        const WindowClass* wc = className ? FindClass(className) : nullptr;
        if (!wc) {
            Complain("WinCreateWindow",
                     std::string("unknown window class \"") + (className ? className : "") + "\"");
            return 0;
        }
        Window* p = Find(parent ? parent : HWND_DESKTOP);
        if (!p) {
            Complain("WinCreateWindow", "the parent is not a window");
            return 0;
        }
        auto w = std::make_unique<Window>();
        hwnd = w->handle = NewHandle();
        w->className = wc->name;
        w->proc = wc->proc;
        w->parent = p->handle;
        w->owner = owner;
        w->id = id;
        // Class style bits are added to the caller's, who cannot switch them off here.
        w->style = style | wc->style;
        w->text = text ? text : "";
        w->x = x;
        w->y = y;
        w->cx = cx;
        w->cy = cy;
        // The byte count is rounded up to words and one slot is added: 6 bytes give 1 + 9 / 4 = 3
        // slots.
        w->words.assign(1 + (wc->windowWords + 3) / 4, 0);
        w->queue = queue;
        w->thread = std::this_thread::get_id();
        w->isFrame = wc->name == kFrameClass;
        InsertInZOrder(*p, hwnd, insertBehind ? insertBehind : HWND_TOP);
        Insert(std::move(w));
    }
    if (CallProc(hwnd, WM_CREATE, ctlData, nullptr)) {
        // The window procedure refused the creation.
        WinDestroyWindow(hwnd);
        return 0;
    }
    // A window made 0 by 0, as WinCreateStdWindow does, gets no WM_SIZE yet; WinSetWindowPos sends
    // it once a size is set.
    if (cx || cy) CallProc(hwnd, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(cx, cy));
    {
        Guard g(WindowLock());
        // Looked up afresh, since a handler may have destroyed the window in the meantime.
        if (Window* w = Find(hwnd); w && IsShowing(*w)) InvalidateTree(*w);
    }
    LayoutChanged();
    return hwnd;
}

SOM_API BOOL APIENTRY WinDestroyWindow(HWND hwnd) {
    std::vector<HWND> doomed;
    {
        Guard g(WindowLock());
        Window* w = Find(hwnd);
        if (!w || IsPseudo(hwnd)) return FALSE;
        if (w->thread != std::this_thread::get_id()) {
            Complain("WinDestroyWindow",
                     "a window can only be destroyed by the thread that made it");
            return FALSE;
        }
        // Reached when a WM_DESTROY handler destroys this window or a descendant again; the outer
        // call finishes the work.
        if (w->destroying) return TRUE;
        CollectSubtree(*w, doomed);
        for (HWND h : doomed)
            Find(h)->destroying = true;
    }
    // Parent first, then its children, as each learns it is going.
    for (HWND h : doomed)
        CallProc(h, WM_DESTROY, nullptr, nullptr);
    {
        Guard g(WindowLock());
        Window* w = Find(hwnd);
        // Only the root has to be unlinked, because the descendants' parents are erased along with
        // them.
        if (Window* p = Find(w->parent)) {
            auto& kids = p->children;
            kids.erase(std::remove(kids.begin(), kids.end(), hwnd), kids.end());
        }
        for (HWND h : doomed) {
            Window* d = Find(h);
            {
                // Withdraws the pending paint before the record goes, so the queue keeps no dead
                // handle. The queue's lock is taken inside the window lock; the opposite order
                // elsewhere could deadlock.
                std::lock_guard lk(d->queue->m);
                d->queue->paintPending.erase(h);
            }
            Erase(h);
        }
    }
    ForgetDestroyed(doomed);
    LayoutChanged();
    return TRUE;
}
