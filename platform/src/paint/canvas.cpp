// Drawing into a window's part of its top-level surface.
#include "paint/canvas.h"

#include <algorithm>

#include "display/display_link.h"
#include "region/rect_set.h"
#include "window/window_system.h"

namespace somnara::platform::paint {

// Maps drawing in a window's own coordinates onto the pixels of its top-level window's surface.
// Open must succeed first: it records the window's offset and visible clip under the window lock,
// then fetches the surface. Those values are a snapshot, so a window that moves later needs a new
// Open. Fill and Blend then lock only the surface, flip y, drop whatever falls outside clip or
// surface, and raise the surface's version.
bool Canvas::Open(HWND hwnd) {
    {
        window::Guard g(window::WindowLock());
        window::Window* w = window::Find(hwnd);
        if (!w || window::IsPseudo(hwnd)) return false;
        window::Window* top = window::TopLevelOf(*w);
        if (!top) return false;
        topLevel_ = top->handle;
        POINTL wo = window::ScreenOrigin(*w), to = window::ScreenOrigin(*top);
        offsetX_ = wo.x - to.x;
        offsetY_ = wo.y - to.y;
        // Clip to the window and each ancestor up to the top-level window, in window coordinates.
        RECTL clip{0, 0, w->cx, w->cy};
        for (window::Window* a = window::Find(w->parent); a && !window::IsPseudo(a->handle);
             a = window::Find(a->parent)) {
            POINTL ao = window::ScreenOrigin(*a);
            // A parent 100 wide whose child starts 10 from its left edge spans -10 to 90 in the
            // child's coordinates.
            clip = region::Intersect(
                clip, RECTL{ao.x - wo.x, ao.y - wo.y, ao.x - wo.x + a->cx, ao.y - wo.y + a->cy});
        }
        clip_ = clip;
    }
    surface_ = display::SurfaceOf(topLevel_);
    return surface_ != nullptr;
}

void Canvas::ClipTo(const RECTL& rect) {
    clip_ = region::Intersect(clip_, rect);
}

void Canvas::Fill(const RECTL& rect, uint32_t xrgb) {
    if (!surface_) return;
    RECTL r = region::Intersect(rect, clip_);
    if (region::IsEmpty(r)) return;
    std::lock_guard lk(surface_->m);
    LONG h = surface_->height, wdt = surface_->width;
    // The clip follows window sizes, not the surface's, so the clamp keeps the writes inside the
    // pixel buffer; a rectangle wholly outside gives a zero count.
    LONG x0 = std::clamp<LONG>(r.xLeft + offsetX_, 0, wdt);
    LONG x1 = std::clamp<LONG>(r.xRight + offsetX_, 0, wdt);
    // Window y grows upwards; surface rows grow downwards.
    LONG row0 = std::clamp<LONG>(h - (r.yTop + offsetY_), 0, h);
    // With h 100, offset 0, yBottom 10 and yTop 30, rows 70 to 89 are filled.
    LONG row1 = std::clamp<LONG>(h - (r.yBottom + offsetY_), 0, h);
    for (LONG row = row0; row < row1; ++row)
        std::fill_n(surface_->pixels.data() + size_t(row) * wdt + x0, x1 - x0, xrgb);
    ++surface_->version;
}

void Canvas::Blend(LONG x, LONG yTop, const uint8_t* mask, int maskPitch, int width, int height,
                   uint32_t xrgb) {
    if (!surface_) return;
    std::lock_guard lk(surface_->m);
    LONG h = surface_->height, wdt = surface_->width;
    const uint32_t fr = (xrgb >> 16) & 0xFF, fg = (xrgb >> 8) & 0xFF, fb = xrgb & 0xFF;
    for (int my = 0; my < height; ++my) {
        LONG wy = yTop - 1 - my; // window row of this mask row (its bottom edge)
        if (wy < clip_.yBottom || wy >= clip_.yTop) continue;
        // Matches Fill: with h 100, offset 0 and yTop 20, the first mask row has wy 19 and lands
        // on row 80.
        LONG row = h - 1 - (wy + offsetY_);
        if (row < 0 || row >= h) continue;
        for (int mx = 0; mx < width; ++mx) {
            uint32_t a = mask[my * maskPitch + mx];
            if (!a) continue;
            LONG wx = x + mx;
            if (wx < clip_.xLeft || wx >= clip_.xRight) continue;
            LONG col = wx + offsetX_;
            if (col < 0 || col >= wdt) continue;
            uint32_t& p = surface_->pixels[size_t(row) * wdt + col];
            uint32_t br = (p >> 16) & 0xFF, bg = (p >> 8) & 0xFF, bb = p & 0xFF;
            // Adding 127 rounds to nearest; coverage 255 gives exactly the foreground.
            uint32_t r = (fr * a + br * (255 - a) + 127) / 255;
            uint32_t g = (fg * a + bg * (255 - a) + 127) / 255;
            uint32_t b = (fb * a + bb * (255 - a) + 127) / 255;
            p = (r << 16) | (g << 8) | b;
        }
    }
    ++surface_->version;
}

} // namespace somnara::platform::paint
