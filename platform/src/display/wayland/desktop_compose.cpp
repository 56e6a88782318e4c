// Composing the top-level windows' surfaces into the picture a layer surface shows.
#include "display/wayland/desktop_compose.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "display/surface_store.h"

namespace somnara::platform::display {

namespace {

// A window larger than the picture covers it too: x = -10 with cx = 1940 reaches column 1930 of a
// picture 1920 wide.
bool Covers(const TopLevelView& v, const PictureTarget& t) {
    return v.x <= 0 && v.y <= 0 && v.x + v.cx >= t.width && v.y + v.cy >= t.height;
}

// Copies r to the same place in the picture, so surface and picture must share their origin. Right
// and bottom are cut to the picture, but r.x and r.y must not be negative.
void CopyRect(const WindowSurface& surface, const PixelRect& r, const PictureTarget& t) {
    const LONG right = std::min<LONG>(r.x + r.cx, t.width);
    const LONG bottom = std::min<LONG>(r.y + r.cy, t.height);
    if (r.x >= right) return;
    for (LONG row = r.y; row < bottom; ++row)
        std::memcpy(t.pixels + size_t(row) * t.pitch + r.x,
                    surface.pixels.data() + size_t(row) * surface.width + r.x,
                    size_t(right - r.x) * 4);
}

// v.y counts upward from the picture's bottom: with height 1080, y = 200 and cy = 300, the
// window's first row lands on row 580.
void Draw(const TopLevelView& v, const PictureTarget& t) {
    auto surface = ExistingSurfaceOf(v.hwnd);
    if (!surface) return;
    std::lock_guard lk(surface->m);
    thread_local std::vector<PixelRect> taken;
    TakeChanges(*surface, taken); // all of it is copied now
    // The window's top-left corner in the picture (row 0 at the top).
    const LONG left = v.x, top = t.height - (v.y + v.cy);
    // These bounds are in the surface's own columns and rows. With left = -100, a surface 800 wide
    // and a picture 640 wide, columns 100 to 739 go to picture columns 0 to 639.
    const LONG firstCol = std::max<LONG>(0, -left);
    const LONG lastCol = std::min<LONG>(surface->width, t.width - left);
    const LONG firstRow = std::max<LONG>(0, -top);
    const LONG lastRow = std::min<LONG>(surface->height, t.height - top);
    // A window wholly beside the picture gives a negative width, which size_t would turn into a
    // huge one.
    if (firstCol >= lastCol) return;
    for (LONG row = firstRow; row < lastRow; ++row)
        std::memcpy(t.pixels + size_t(top + row) * t.pitch + left + firstCol,
                    surface->pixels.data() + size_t(row) * surface->width + firstCol,
                    size_t(lastCol - firstCol) * 4);
}

} // namespace

void ComposeDesktop(const std::vector<TopLevelView>& views, const PictureTarget& t) {
    std::vector<const TopLevelView*> shown;
    for (const auto& v : views) {
        if (!v.showing) continue;
        shown.push_back(&v);
        if (Covers(v, t)) break;
    }
    if (shown.empty() || !Covers(*shown.back(), t))
        for (int row = 0; row < t.height; ++row)
            std::fill_n(t.pixels + size_t(row) * t.pitch, t.width, 0u);
    // Bottom first, so that upper windows overwrite lower ones.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        Draw(**it, t);
}

bool CopyChangedParts(const std::vector<TopLevelView>& views, const TopLevelView& window,
                      const ChangedArea& extra, const PictureTarget& t,
                      std::vector<PixelRect>& changed) {
    const TopLevelView* top = nullptr;
    for (const auto& view : views)
        if (view.showing) {
            top = &view;
            break;
        }
    // Only with equal origin and size do the surface's rectangles hold as picture coordinates.
    if (!top || top->hwnd != window.hwnd || window.x != 0 || window.y != 0 ||
        window.cx != t.width || window.cy != t.height)
        return false;
    auto surface = ExistingSurfaceOf(window.hwnd);
    if (!surface) return false;
    std::lock_guard lk(surface->m);
    // The sizes come first, so that a mismatch returns without taking the changes.
    if (surface->width != t.width || surface->height != t.height || !TakeChanges(*surface, changed))
        return false; // composing takes the changes as it copies the whole surface
    // The whole copy includes what is in changed, which stays filled for the caller.
    if (extra.Whole()) {
        CopyRect(*surface, PixelRect{0, 0, t.width, t.height}, t);
        return true;
    }
    for (const PixelRect& r : extra.Rects())
        CopyRect(*surface, r, t);
    for (const PixelRect& r : changed)
        CopyRect(*surface, r, t);
    return true;
}

} // namespace somnara::platform::display
