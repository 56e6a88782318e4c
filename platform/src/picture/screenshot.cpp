// Pictures of the desktop and of single windows: ScreenshotDesktop and RenderWindowToPng.
#include "picture/screenshot.h"

#include <cstdio>

#include "display/composition.h"
#include "display/display_thread.h"
#include "display/imgui_runner.h"
#include "display/surface_store.h"
#include "picture/png_file.h"
#include "somnara/display.h"
#include "window/window_system.h"

namespace somnara::platform::picture {
namespace {

// Paints the calling thread's windows that wait for WM_PAINT, and draws hosted windows afresh,
// so the picture shows what the user would see a moment later.
void BringUpToDate() {
    // Only a thread with a message queue has paint messages to fetch; any other thread goes
    // straight to the hosted windows. Windows belonging to other threads' queues are not painted
    // here.
    if (window::CurrentQueue()) {
        HAB hab = WinInitialize(0);
        QMSG q;
        while (WinPeekMsg(hab, &q, 0, WM_PAINT, WM_PAINT, PM_REMOVE))
            WinDispatchMsg(hab, &q);
    }
    display::RunOnDisplayThread(
        [] { display::DrawHostedWindows(display::CurrentBackend(), true); });
}

} // namespace

std::vector<uint32_t> CompositeDesktop(LONG& width, LONG& height) {
    {
        // The lock covers just the size and is released before the views are collected and
        // composed.
        window::Guard g(window::WindowLock());
        width = window::Desktop().cx;
        height = window::Desktop().cy;
    }
    std::vector<uint32_t> desktop(size_t(width) * height, 0);
    display::ComposeDesktop(display::CollectViews(), {desktop.data(), width, width, height},
                            display::ComposeFor::Picture);
    // Clears the unused top byte, so 0xFF112233 becomes 0x00112233 and callers can compare pixels
    // as plain colours.
    for (uint32_t& pixel : desktop)
        pixel &= 0xFFFFFF;
    return desktop;
}

bool RenderWindowToPng(HWND hwnd, const char* path) {
    BringUpToDate();
    HWND top;
    LONG offsetX, rowOffset, cx, cy;
    {
        // Position and size are read together under the window lock, which is released before the
        // surface is locked.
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
        // Distance from the top-level window's top edge down to this window's, as surface rows
        // count downwards. A top-level window at y 100, 300 high, has its top at 400; a child at y
        // 150, 50 high, has its top at 200, so it starts at row 200. For the top-level window
        // itself this is 0.
        rowOffset = (to.y + t->cy) - (o.y + w->cy);
        cx = w->cx;
        cy = w->cy;
    }
    auto s = display::SurfaceOf(top);
    std::string error;
    bool ok = false;
    if (s) {
        // Held until the file is written, so Canvas drawing into this surface waits and the
        // picture cannot mix two states.
        std::lock_guard lk(s->m);
        // The surface may differ in size from the geometry read earlier; without this check the
        // writer could read outside the pixel buffer.
        if (offsetX >= 0 && rowOffset >= 0 && offsetX + cx <= s->width &&
            rowOffset + cy <= s->height)
            ok = picture::WriteRgbPng(path,
                                      s->pixels.data() + size_t(rowOffset) * s->width + offsetX, cx,
                                      cy, s->width, &error);
        else
            error = "the window lies outside its top-level window";
    }
    if (!ok) std::fprintf(stderr, "platform: RenderWindowToPng: %s\n", error.c_str());
    return ok;
}

} // namespace somnara::platform::picture

namespace somnara::platform {

std::vector<uint32_t> DesktopPixels(int* width, int* height) {
    picture::BringUpToDate();
    LONG w = 0, h = 0;
    auto pixels = picture::CompositeDesktop(w, h);
    // Either size pointer may be null when the caller does not need it.
    if (width) *width = w;
    if (height) *height = h;
    return pixels;
}

bool ScreenshotDesktop(const char* pngPath, std::string* error) {
    picture::BringUpToDate();
    LONG width = 0, height = 0;
    auto pixels = picture::CompositeDesktop(width, height);
    std::string reason;
    // Width is passed again as the pitch because the composed rows are packed without gaps. A
    // desktop of zero size is refused by the writer.
    if (!picture::WriteRgbPng(pngPath, pixels.data(), width, height, width, &reason)) {
        // The reason goes either to the caller or to standard error, not both.
        if (error)
            *error = reason;
        else
            std::fprintf(stderr, "platform: screenshot: %s\n", reason.c_str());
        return false;
    }
    return true;
}

} // namespace somnara::platform
