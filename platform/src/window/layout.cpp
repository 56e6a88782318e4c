// Propagating changes: WM_PAINT requests for windows that came into view, visible-region
// announcements (WM_VRNDISABLED, then WM_VRNENABLED) to windows that asked for them, and the
// display's view of the top-level windows.
#include <algorithm>

#include "window/visible_region.h"
#include "window/window_system.h"

namespace somnara::platform::window {
void DropFocusIf(const std::vector<HWND>& gone);

void InvalidateChild(Window& child, const RECTL* parentArea) {
    if (!parentArea) return InvalidateTree(child);
    const RECTL area{parentArea->xLeft - child.x, parentArea->yBottom - child.y,
                     parentArea->xRight - child.x, parentArea->yTop - child.y};
    InvalidateTree(child, &area);
}

void InvalidateTree(Window& w, const RECTL* area) {
    if (!IsShowing(w)) return;
    // Outside the area, or an empty one: nothing to paint here or below.
    if (area && (std::max<LONG>(area->xLeft, 0) >= std::min(area->xRight, w.cx) ||
                 std::max<LONG>(area->yBottom, 0) >= std::min(area->yTop, w.cy)))
        return;
    {
        std::lock_guard lk(w.queue->m);
        w.queue->paintPending.insert(w.handle);
        ++w.queue->changes;
    }
    w.queue->Wake();
    for (HWND c : w.children)
        if (Window* cw = Find(c)) InvalidateChild(*cw, area);
}

void LayoutChanged() {
    std::vector<HWND> announce;
    {
        Guard g(WindowLock());
        for (HWND h : AllWindows()) {
            Window* w = Find(h);
            if (!w || !w->vrnNotify || w->destroying) continue;
            auto rects = VisibleRegionLocked(*w);
            POINTL origin = ScreenOrigin(*w);
            bool same = rects.size() == w->announcedRegion.size() &&
                        origin.x == w->announcedOrigin.x && origin.y == w->announcedOrigin.y &&
                        w->cx == w->announcedCx && w->cy == w->announcedCy;
            for (size_t i = 0; same && i < rects.size(); ++i) {
                const RECTL &a = rects[i], &b = w->announcedRegion[i];
                same = a.xLeft == b.xLeft && a.xRight == b.xRight && a.yBottom == b.yBottom &&
                       a.yTop == b.yTop;
            }
            if (same) continue;
            w->announcedRegion = std::move(rects);
            w->announcedOrigin = origin;
            w->announcedCx = w->cx;
            w->announcedCy = w->cy;
            announce.push_back(h);
        }
        TellDisplayTopLevelsChanged();
    }
    // Posted, so that a change made from any thread reaches the window on its own thread.
    for (HWND h : announce) {
        WinPostMsg(h, WM_VRNDISABLED, nullptr, nullptr);
        WinPostMsg(h, WM_VRNENABLED, nullptr, nullptr);
    }
}

void ForgetDestroyed(const std::vector<HWND>& gone) {
    Guard g(WindowLock());
    DropFocusIf(gone);
}

} // namespace somnara::platform::window
