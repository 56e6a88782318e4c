// Visible regions of windows, and the calls that expose them: WinQueryVisibleRegion and
// WinSetVisibleRegionNotify.
#include "window/visible_region.h"

#include "region/rect_set.h"
#include "region/region_table.h"

namespace somnara::platform::window {
namespace {

// Works out which parts of a window can be seen, for a caller's region or as the starting point
// for change announcements. VisibleRegionLocked works in desktop coordinates: it narrows one
// rectangle while climbing the parents, gathers the windows in front as holes, then takes them
// away and shifts the result to the window's own origin. Both exported calls run it under the
// window lock.
RECTL ScreenRect(const window::Window& w) {
    POINTL o = window::ScreenOrigin(w);
    return RECTL{o.x, o.y, o.x + w.cx, o.y + w.cy};
}

} // namespace

std::vector<RECTL> VisibleRegionLocked(const window::Window& w) {
    using window::Find;
    if (!window::IsShowing(w)) return {};
    RECTL area = ScreenRect(w);
    std::vector<RECTL> holes;
    if (w.style & WS_CLIPCHILDREN)
        for (HWND c : w.children)
            if (const window::Window* cw = Find(c); cw && window::IsShowing(*cw))
                holes.push_back(ScreenRect(*cw));
    for (const window::Window* level = &w; level && level->handle != HWND_DESKTOP;
         level = Find(level->parent)) {
        const window::Window* parent = Find(level->parent);
        if (!parent) return {};
        area = region::Intersect(area, parent->handle == HWND_DESKTOP
                                           ? RECTL{0, 0, parent->cx, parent->cy}
                                           : ScreenRect(*parent));
        for (HWND sibling : parent->children) {
            // The list runs from the top down, so only siblings before this one cover it.
            // Repeating this at each level adds the windows that cover an ancestor.
            if (sibling == level->handle) break; // the rest lie below
            if (const window::Window* s = Find(sibling); s && window::IsShowing(*s))
                holes.push_back(ScreenRect(*s));
        }
    }
    if (region::IsEmpty(area)) return {};
    std::vector<RECTL> rects = region::Banded({area}, holes);
    // A 100 by 80 window at 50,40 on a desktop 120 wide was cut to 50..120 across, which becomes
    // 0..70 here.
    POINTL o = window::ScreenOrigin(w);
    for (RECTL& r : rects) {
        r.xLeft -= o.x;
        r.xRight -= o.x;
        r.yBottom -= o.y;
        r.yTop -= o.y;
    }
    return rects;
}

} // namespace somnara::platform::window

using namespace somnara::platform;

SOM_API LONG APIENTRY WinQueryVisibleRegion(HWND hwnd, HRGN hrgn) {
    std::vector<RECTL> rects;
    {
        window::Guard g(window::WindowLock());
        window::Window* w = window::Find(hwnd);
        if (!w) {
            window::Complain("WinQueryVisibleRegion", "not a window");
            return RGN_ERROR;
        }
        rects = window::VisibleRegionLocked(*w);
    }
    if (!region::SetRegionRects(hrgn, rects)) {
        window::Complain("WinQueryVisibleRegion", "not a region");
        return RGN_ERROR;
    }
    // A hidden window is no error: it gives an empty region and RGN_NULL.
    return rects.empty() ? RGN_NULL : rects.size() == 1 ? RGN_RECT : RGN_COMPLEX;
}

SOM_API BOOL APIENTRY WinSetVisibleRegionNotify(HWND hwnd, BOOL enable) {
    window::Guard g(window::WindowLock());
    window::Window* w = window::Find(hwnd);
    if (!w || window::IsPseudo(hwnd)) return FALSE;
    w->vrnNotify = enable != FALSE;
    // Start from the region as it is now: the next change is what gets announced.
    w->announcedRegion = window::VisibleRegionLocked(*w);
    // LayoutChanged compares origin and size as well as the rectangles, so an old value here would
    // announce a change that did not happen.
    w->announcedOrigin = window::ScreenOrigin(*w);
    w->announcedCx = w->cx;
    w->announcedCy = w->cy;
    return TRUE;
}
