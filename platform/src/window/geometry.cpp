// Placement and the window tree: WinSetWindowPos, WinQueryWindowPos, WinQueryWindow,
// WinMapWindowPoints, WinQueryWindowRect, WinShowWindow, WinQuerySysValue.
#include <algorithm>

#include "window/window_system.h"

namespace somnara::platform::window {

// Adds up the offsets along the parent chain: a client at (4, 4) in a top-level frame at (100, 50)
// starts at (104, 54). A pseudo window ends the walk and adds nothing, so the desktop's own origin
// is (0, 0). Call it under the window lock, since it follows parents through Find.
POINTL ScreenOrigin(const Window& w) {
    POINTL p{0, 0};
    for (const Window* c = &w; c && !IsPseudo(c->handle); c = Find(c->parent)) {
        p.x += c->x;
        p.y += c->y;
    }
    return p;
}

// True only if the walk reaches the desktop. One hidden or minimised ancestor hides everything
// below it, and a chain that ends at HWND_OBJECT or at a missing parent does not show.
bool IsShowing(const Window& w) {
    for (const Window* c = &w; c; c = Find(c->parent)) {
        // Tested before the style, so the desktop's own flags never matter.
        if (c->handle == HWND_DESKTOP) return true;
        if (!(c->style & WS_VISIBLE) || c->minimized || c->handle == HWND_OBJECT) return false;
    }
    return false;
}

// A window directly on the desktop is its own top level. The desktop itself, windows under
// HWND_OBJECT and windows whose chain breaks off give nullptr.
Window* TopLevelOf(Window& w) {
    Window* c = &w;
    while (c && c->parent != HWND_DESKTOP) {
        if (IsPseudo(c->handle) || c->parent == HWND_OBJECT || c->parent == 0) return nullptr;
        c = Find(c->parent);
    }
    return c;
}

void SetMinimized(HWND hwnd, bool minimized) {
    {
        Guard g(WindowLock());
        Window* w = Find(hwnd);
        // An unchanged state returns here, so LayoutChanged is not called for it.
        if (!w || w->minimized == minimized) return;
        w->minimized = minimized;
        // Passes only on restoring, because a window just minimised no longer shows.
        if (IsShowing(*w)) InvalidateTree(*w);
    }
    // Called after the window lock has been let go.
    LayoutChanged();
}

void LayOutFrame(Window& frame) {
    if (!frame.isFrame) return;
    // A frame of FCF_NOBYTEALIGN alone has neither border nor title bar: the client is all of it.
    LONG border = (frame.frameFlags & (FCF_SIZEBORDER | FCF_DLGBORDER)) ? 4 : 0;
    // The title comes off the height while the client's y is the border alone, so y counts upwards
    // from the bottom edge. A 200 x 100 frame with border and title bar gets a client at (4, 4) of
    // 192 x 72.
    LONG title = (frame.frameFlags & FCF_TITLEBAR) ? 20 : 0;
    for (HWND c : frame.children) {
        Window* client = Find(c);
        // Children other than the client keep the placement they have.
        if (!client || client->id != kClientId) continue;
        client->x = border;
        client->y = border;
        // A frame narrower than its two borders would give a negative width: 6 - 8 becomes 0.
        client->cx = std::max<LONG>(0, frame.cx - 2 * border);
        client->cy = std::max<LONG>(0, frame.cy - 2 * border - title);
    }
}

} // namespace somnara::platform::window

using namespace somnara::platform::window;

namespace {

// What a placement changed, for the messages sent once the window lock is let go.
struct PlacementChange {
    bool moved = false, sized = false, shown = false, hidden = false;
    // A handle and plain numbers rather than a Window pointer, as they are used after the lock is
    // gone.
    HWND client = 0; // a frame's client, laid out anew when the frame was sized
    LONG clientCx = 0, clientCy = 0;
};

void Resize(Window& w, LONG cx, LONG cy, PlacementChange& change) {
    w.cx = std::max<LONG>(0, cx);
    w.cy = std::max<LONG>(0, cy);
    change.sized = true;
    // Must follow the new cx and cy, from which the client's size is worked out.
    LayOutFrame(w);
    if (!w.isFrame) return;
    for (HWND c : w.children)
        if (Window* cw = Find(c); cw && cw->id == kClientId) {
            // Noted here because LayOutFrame sends no message; WinSetWindowPos tells the client
            // later.
            change.client = c;
            change.clientCx = cw->cx;
            change.clientCy = cw->cy;
        }
}

// Changes the window as the flags ask, under the window lock; false when there is no such window.
bool Place(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl,
           PlacementChange& change) {
    Guard g(WindowLock());
    Window* w = Find(hwnd);
    if (!w || IsPseudo(hwnd)) return false;
    Window* parent = Find(w->parent);
    const bool wasShowing = IsShowing(*w);
    // A move to the present position leaves moved false, so no WM_MOVE follows; sizing works the
    // same way.
    if ((fl & SWP_MOVE) && (x != w->x || y != w->y)) {
        w->x = x;
        w->y = y;
        change.moved = true;
    }
    if ((fl & SWP_SIZE) && (cx != w->cx || cy != w->cy)) Resize(*w, cx, cy, change);
    if ((fl & SWP_ZORDER) && parent) InsertInZOrder(*parent, hwnd, insertBehind);
    // Comes after SWP_ZORDER, so with both flags given the window ends on top, whatever
    // insertBehind says.
    if ((fl & SWP_ACTIVATE) && parent) InsertInZOrder(*parent, hwnd, HWND_TOP);
    if (fl & SWP_MINIMIZE) w->minimized = true;
    if ((fl & SWP_SHOW) && !(w->style & WS_VISIBLE)) {
        w->style |= WS_VISIBLE;
        change.shown = true;
    }
    if ((fl & SWP_HIDE) && (w->style & WS_VISIBLE)) { // after SWP_SHOW, as both may be given
        w->style &= ~WS_VISIBLE;
        change.hidden = true;
    }
    const bool changed = change.sized || change.moved || change.shown || (fl & SWP_ZORDER);
    // Judged on the final state: a window this call hid or minimised fails IsShowing and is not
    // repainted.
    if (IsShowing(*w) && (changed || !wasShowing)) InvalidateTree(*w);
    return true;
}

} // namespace

SOM_API BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx,
                                      LONG cy, ULONG fl) {
    constexpr ULONG known = SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_HIDE | SWP_ACTIVATE |
                            SWP_DEACTIVATE | SWP_MINIMIZE;
    // Unknown flags are only reported; the known ones are still carried out.
    if (fl & ~known)
        Complain("WinSetWindowPos", "unsupported flags ignored: " + std::to_string(fl & ~known));
    PlacementChange change;
    // Place has let its lock go by the time it returns, so the messages below are delivered
    // without it.
    if (!Place(hwnd, insertBehind, x, y, cx, cy, fl, change)) return FALSE;
    if (change.shown || change.hidden)
        Deliver(hwnd, WM_SHOW, MPFROMLONG(change.shown ? TRUE : FALSE), nullptr);
    if (change.moved) Deliver(hwnd, WM_MOVE, nullptr, nullptr);
    if (change.sized) Deliver(hwnd, WM_SIZE, nullptr, MPFROM2SHORT(cx, cy));
    if (change.client)
        Deliver(change.client, WM_SIZE, nullptr, MPFROM2SHORT(change.clientCx, change.clientCy));
    // Called on every success, even if nothing changed.
    LayoutChanged();
    return TRUE;
}

SOM_API BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL show) {
    // The zeros are ignored, since neither SWP_MOVE, SWP_SIZE nor SWP_ZORDER is given.
    return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, show ? SWP_SHOW : SWP_HIDE);
}

SOM_API BOOL APIENTRY WinIsWindowVisible(HWND hwnd) {
    Guard g(WindowLock());
    Window* w = Find(hwnd);
    return w && IsShowing(*w);
}

SOM_API BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP swp) {
    if (!swp) return FALSE;
    Guard g(WindowLock());
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    // Reports the window's own bit: a visible child of a hidden parent gets SWP_SHOW here, while
    // WinIsWindowVisible says no.
    swp->fl = (w->style & WS_VISIBLE ? SWP_SHOW : SWP_HIDE) | (w->minimized ? SWP_MINIMIZE : 0);
    swp->x = w->x;
    swp->y = w->y;
    swp->cx = w->cx;
    swp->cy = w->cy;
    swp->hwnd = hwnd;
    swp->hwndInsertBehind = HWND_TOP;
    if (Window* p = Find(w->parent)) {
        auto it = std::find(p->children.begin(), p->children.end(), hwnd);
        // Children are listed from the top down, so the entry before this one is the window it
        // lies behind. The first child keeps HWND_TOP.
        if (it != p->children.end() && it != p->children.begin()) swp->hwndInsertBehind = *(it - 1);
    }
    return TRUE;
}

SOM_API BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL rect) {
    if (!rect) return FALSE;
    Guard g(WindowLock());
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    *rect = RECTL{0, 0, w->cx, w->cy};
    return TRUE;
}

SOM_API HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd) {
    Guard g(WindowLock());
    Window* w = Find(hwnd);
    if (!w) return 0;
    // Step +1 goes to the sibling below, -1 to the one above; past either end of the list the
    // answer is 0.
    auto sibling = [&](int step) -> HWND {
        Window* p = Find(w->parent);
        if (!p) return 0;
        auto it = std::find(p->children.begin(), p->children.end(), hwnd);
        if (it == p->children.end()) return 0;
        if (step < 0) return it == p->children.begin() ? 0 : *(it - 1);
        return it + 1 == p->children.end() ? 0 : *(it + 1);
    };
    switch (cmd) {
    case QW_PARENT:
        return w->parent;
    case QW_OWNER:
        return w->owner;
    case QW_NEXT:
        return sibling(+1);
    case QW_PREV:
        return sibling(-1);
    case QW_TOP:
        return w->children.empty() ? 0 : w->children.front();
    case QW_BOTTOM:
        return w->children.empty() ? 0 : w->children.back();
    default:
        Complain("WinQueryWindow", "unsupported command " + std::to_string(cmd));
        return 0;
    }
}

SOM_API BOOL APIENTRY WinMapWindowPoints(HWND from, HWND to, PPOINTL points, LONG count) {
    if (count < 0 || (count && !points)) return FALSE;
    Guard g(WindowLock());
    // Zero stands for the desktop, so its points are screen positions.
    Window* f = Find(from ? from : HWND_DESKTOP);
    Window* t = Find(to ? to : HWND_DESKTOP);
    if (!f || !t) return FALSE;
    POINTL a = ScreenOrigin(*f), b = ScreenOrigin(*t);
    for (LONG i = 0; i < count; ++i) {
        // Goes through screen positions, in place: from a window at (104, 54) to one at (100, 50),
        // the point (10, 10) becomes (14, 14).
        points[i].x += a.x - b.x;
        points[i].y += a.y - b.y;
    }
    return TRUE;
}

SOM_API LONG APIENTRY WinQuerySysValue(HWND, LONG index) {
    Guard g(WindowLock());
    switch (index) {
    case SV_CXSCREEN:
        return Desktop().cx;
    case SV_CYSCREEN:
        return Desktop().cy;
    default:
        // An unknown index is reported and answered with 0.
        Complain("WinQuerySysValue", "unsupported system value " + std::to_string(index));
        return 0;
    }
}
