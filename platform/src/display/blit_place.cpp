// Resolving a blitter's window from its screen rectangle.
#include "display/blit_place.h"

#include <atomic>
#include <functional>

#include "window/window_system.h"

namespace somnara::platform::display {
namespace {

// Release on the bump, acquire on the read: a blitter that sees the new count resolves against
// the windows as the change left them.
std::atomic<uint64_t> layoutSerial{1};

} // namespace

uint64_t LayoutSerial() {
    return layoutSerial.load(std::memory_order_acquire);
}

void NoteLayoutChange() {
    layoutSerial.fetch_add(1, std::memory_order_release);
}

BlitPlace ResolveBlitPlace(LONG x, LONG y, LONG cx, LONG cy) {
    BlitPlace place;
    place.screenX = x;
    place.screenY = y;
    place.width = cx;
    place.height = cy;
    place.layout = LayoutSerial(); // read first: a change during the walk is seen next frame
    {
        window::Guard g(window::WindowLock());
        std::function<bool(window::Window&)> visit = [&](window::Window& w) -> bool {
            for (HWND c : w.children) {
                window::Window* cw = window::Find(c);
                if (!cw || !window::IsShowing(*cw)) continue;
                if (visit(*cw)) return true;
                POINTL o = window::ScreenOrigin(*cw);
                if (o.x == x && o.y == y && cw->cx == cx && cw->cy == cy) {
                    window::Window* top = window::TopLevelOf(*cw);
                    if (!top) continue;
                    POINTL to = window::ScreenOrigin(*top);
                    place.window = cw->handle;
                    place.topLevel = top->handle;
                    place.offsetX = o.x - to.x;
                    place.rowOffset = (to.y + top->cy) - (o.y + cw->cy);
                    return true;
                }
            }
            return false;
        };
        visit(window::Desktop());
    }
    if (place.window) place.surface = SurfaceOf(place.topLevel);
    return place;
}

bool RefreshBlitPlace(BlitPlace& place, LONG x, LONG y, LONG cx, LONG cy) {
    if (place.layout == LayoutSerial() && place.screenX == x && place.screenY == y &&
        place.width == cx && place.height == cy)
        return false;
    place = ResolveBlitPlace(x, y, cx, cy);
    return true;
}

} // namespace somnara::platform::display
