// Pictures of the desktop and of single windows: ScreenshotDesktop and RenderWindowToPng.
#include <cstdio>
#include <vector>

#include "display/display_thread.h"
#include "display/imgui_host.h"
#include "display/imgui_runner.h"
#include "display/png_file.h"
#include "display/surface_store.h"
#include "somnara/display.h"
#include "window/window_system.h"

namespace somnara::platform::display {
namespace {

// Paints the calling thread's windows that wait for WM_PAINT, and draws hosted windows afresh,
// so the picture shows what the user would see a moment later.
void BringUpToDate() {
    // A thread without a message queue has no paint messages to take, so only the hosted windows
    // are drawn for it.
    if (window::CurrentQueue()) {
        HAB hab = WinInitialize(0);
        QMSG q;
        // The filter takes WM_PAINT alone, leaving other messages queued for the thread's own
        // loop.
        while (WinPeekMsg(hab, &q, 0, WM_PAINT, WM_PAINT, PM_REMOVE))
            WinDispatchMsg(hab, &q);
    }
    RunOnDisplayThread([] { DrawHostedWindows(CurrentBackend(), true); });
}

// A showing window as noted under the window lock, so that its pixels can be copied after that
// lock is released.
struct Placed {
    LONG x, y, cx, cy; // desktop coordinates
    std::shared_ptr<WindowSurface> surface;
};

} // namespace

// The desktop as composited XRGB pixels, row 0 at the top.
std::vector<uint32_t> CompositeDesktop(LONG& width, LONG& height) {
    std::vector<Placed> windows; // bottom first
    {
        window::Guard g(window::WindowLock());
        window::Window& desk = window::Desktop();
        width = desk.cx;
        height = desk.cy;
        // The children run from topmost to bottommost; walking them backwards lets later windows
        // paint over earlier ones.
        for (auto it = desk.children.rbegin(); it != desk.children.rend(); ++it) {
            window::Window* w = window::Find(*it);
            if (!w || !window::IsShowing(*w)) continue;
            windows.push_back({w->x, w->y, w->cx, w->cy, nullptr});
        }
        // The lock is still held, so this pass meets the same windows in the same order and k
        // stays in step with the list.
        size_t k = 0;
        for (auto it = desk.children.rbegin(); it != desk.children.rend(); ++it) {
            window::Window* w = window::Find(*it);
            if (!w || !window::IsShowing(*w)) continue;
            windows[k++].surface = ExistingSurfaceOf(*it);
        }
    }
    // Pixels that no surface covers stay 0, which is black.
    std::vector<uint32_t> desktop(size_t(width) * height, 0);
    for (const Placed& p : windows) {
        // A showing window may have no surface yet; it adds nothing to the picture.
        if (!p.surface) continue;
        std::lock_guard lk(p.surface->m);
        const auto& s = *p.surface;
        // Window y counts up from the bottom, picture rows down from the top: with height 1080,
        // p.y 100 and a surface 200 high, row 0 lands on desktop row 780.
        LONG top = height - (p.y + s.height); // desktop row of the surface's row 0
        for (LONG r = 0; r < s.height; ++r) {
            LONG row = top + r;
            // Windows may hang over the desktop's edges; only the part inside is copied.
            if (row < 0 || row >= height) continue;
            for (LONG c = 0; c < s.width; ++c) {
                LONG col = p.x + c;
                if (col < 0 || col >= width) continue;
                desktop[size_t(row) * width + col] = s.pixels[size_t(r) * s.width + c] & 0xFFFFFF;
            }
        }
    }
    return desktop;
}

// Finds the window's rectangle within its top-level window's surface and writes just that part, so
// a child window can be pictured too. Failures go to stderr.
bool RenderWindowToPng(HWND hwnd, const char* path) {
    BringUpToDate();
    HWND top;
    LONG offsetX, rowOffset, cx, cy;
    {
        window::Guard g(window::WindowLock());
        window::Window* w = window::Find(hwnd);
        window::Window* t = w ? window::TopLevelOf(*w) : nullptr;
        if (!t) {
            window::Complain("RenderWindowToPng", "not a window on the desktop");
            return false;
        }
        top = t->handle;
        POINTL o = window::ScreenOrigin(*w), to = window::ScreenOrigin(*t);
        offsetX = o.x - to.x;
        // Distance between the two top edges, in rows: a top-level window at y 100, 400 high, ends
        // at 500; a child at y 150, 200 high, ends at 350; so the child starts at row 150.
        rowOffset = (to.y + t->cy) - (o.y + w->cy);
        cx = w->cx;
        cy = w->cy;
    }
    auto s = SurfaceOf(top);
    std::string error;
    bool ok = false;
    if (s) {
        std::lock_guard lk(s->m);
        // The window lock was released after measuring, so the rectangle is checked against the
        // surface's present size, under its own lock, before any pointer is formed from it.
        if (offsetX >= 0 && rowOffset >= 0 && offsetX + cx <= s->width &&
            rowOffset + cy <= s->height)
            ok = WriteRgbPng(path, s->pixels.data() + size_t(rowOffset) * s->width + offsetX, cx,
                             cy, s->width, &error);
        else
            error = "the window lies outside its top-level window";
    }
    if (!ok) std::fprintf(stderr, "platform: RenderWindowToPng: %s\n", error.c_str());
    return ok;
}

} // namespace somnara::platform::display

namespace somnara::platform {

// Either output pointer may be null; the pixels come row by row from the top, with no padding
// between rows.
std::vector<uint32_t> DesktopPixels(int* width, int* height) {
    display::BringUpToDate();
    LONG w = 0, h = 0;
    auto pixels = display::CompositeDesktop(w, h);
    if (width) *width = w;
    if (height) *height = h;
    return pixels;
}

bool ScreenshotDesktop(const char* pngPath, std::string* error) {
    display::BringUpToDate();
    LONG width = 0, height = 0;
    auto pixels = display::CompositeDesktop(width, height);
    std::string reason;
    // The composited rows are packed, so the pitch equals the width. An empty desktop is refused
    // by the writer.
    if (!display::WriteRgbPng(pngPath, pixels.data(), width, height, width, &reason)) {
        // The reason goes to the caller when it passed a string, otherwise to stderr, so it is
        // reported once.
        if (error)
            *error = reason;
        else
            std::fprintf(stderr, "platform: screenshot: %s\n", reason.c_str());
        return false;
    }
    return true;
}

} // namespace somnara::platform
