// Presentation spaces and the paint cycle: WinGetPS, WinReleasePS, WinBeginPaint, WinEndPaint and
// WinInvalidateRect.
#include "paint/presentation_space.h"

#include <unordered_map>

#include "window/window_system.h"

namespace somnara::platform::paint {
namespace {

struct Space {
    HWND window = 0;
    bool paint = false; // from WinBeginPaint: ended by WinEndPaint
};

// Guards both the map and nextSpace.
std::mutex spacesLock;
std::unordered_map<HPS, Space>& Spaces() {
    // Allocated and never freed, so calls made while the process runs its exit handlers still find
    // it.
    static auto* spaces = new std::unordered_map<HPS, Space>;
    return *spaces;
}
HPS nextSpace = 0x2000;

HPS NewSpace(HWND hwnd, bool paint) {
    std::lock_guard lk(spacesLock);
    HPS h = nextSpace++;
    // If the counter wraps, handles start again at 0x2000, which keeps 0 free to mean failure.
    if (nextSpace < 0x2000) nextSpace = 0x2000;
    Spaces()[h] = Space{hwnd, paint};
    return h;
}

bool EndSpace(HPS ps, bool paint, const char* call) {
    std::lock_guard lk(spacesLock);
    auto it = Spaces().find(ps);
    // A handle of the other kind is refused and stays open: WinReleasePS on one from WinBeginPaint
    // returns FALSE, and WinEndPaint can still end it.
    if (it == Spaces().end() || it->second.paint != paint) {
        window::Complain(call, "not a presentation space from " +
                                   std::string(paint ? "WinBeginPaint" : "WinGetPS"));
        return false;
    }
    Spaces().erase(it);
    return true;
}

} // namespace

// The window may have been destroyed since the space was made, so the handle has to be looked up
// again before use, as Canvas::Open does.
HWND WindowOfPS(HPS ps) {
    std::lock_guard lk(spacesLock);
    auto it = Spaces().find(ps);
    return it == Spaces().end() ? 0 : it->second.window;
}

} // namespace somnara::platform::paint

using namespace somnara::platform;

SOM_API HPS APIENTRY WinGetPS(HWND hwnd) {
    {
        window::Guard g(window::WindowLock());
        window::Window* w = window::Find(hwnd);
        if (!w || window::IsPseudo(hwnd)) return 0;
    }
    return paint::NewSpace(hwnd, false);
}

SOM_API BOOL APIENTRY WinReleasePS(HPS ps) {
    return paint::EndSpace(ps, false, "WinReleasePS");
}

SOM_API HPS APIENTRY WinBeginPaint(HWND hwnd, HPS ps, PRECTL update) {
    if (ps) {
        window::Complain("WinBeginPaint",
                         "painting into a given presentation space is not supported");
        return 0;
    }
    {
        window::Guard g(window::WindowLock());
        window::Window* w = window::Find(hwnd);
        if (!w || window::IsPseudo(hwnd)) return 0;
        // The whole window is the update region: it is valid again from here on.
        std::lock_guard lk(w->queue->m);
        // Cleared here and not in WinEndPaint, so an entry added to paintPending while the window
        // paints is kept for another round.
        w->queue->paintPending.erase(hwnd);
        if (update) *update = RECTL{0, 0, w->cx, w->cy};
    }
    return paint::NewSpace(hwnd, true);
}

SOM_API BOOL APIENTRY WinEndPaint(HPS ps) {
    return paint::EndSpace(ps, true, "WinEndPaint");
}

// Every window of the tree that the rectangle (the whole window when null) overlaps is painted
// again, whole: a paint always covers its window.
SOM_API BOOL APIENTRY WinInvalidateRect(HWND hwnd, PRECTL rect, BOOL) {
    window::Guard g(window::WindowLock());
    window::Window* w = window::Find(hwnd ? hwnd : HWND_DESKTOP);
    if (!w) return FALSE;
    if (hwnd == HWND_DESKTOP || !hwnd) {
        for (HWND c : w->children)
            if (window::Window* cw = window::Find(c)) window::InvalidateChild(*cw, rect);
        return TRUE;
    }
    window::InvalidateTree(*w, rect);
    return TRUE;
}
