// The desktop composed into one frame.
#include "display/composition.h"

#include <algorithm>
#include <cstring>

#include "display/imgui_runner.h"
#include "display/keyboard_holder.h"
#include "window/window_system.h"
#include "window/window_title.h"

namespace somnara::platform::display {
namespace {

// Copies the window's surface into the frame at its place, clipped to the frame.
void DrawWindow(const TopLevelView& v, const FramePixels& frame, ComposeFor purpose) {
    auto surface = ExistingSurfaceOf(v.hwnd);
    if (!surface) return;
    std::lock_guard lk(surface->m);
    if (purpose == ComposeFor::Screen) {
        // Kept per thread so its storage can be reused between frames; the rectangles themselves
        // are not read here, since the whole visible part is copied anyway.
        thread_local std::vector<PixelRect> taken;
        TakeChanges(*surface, taken); // all of it is copied now
    }
    // The window's top-left corner in the frame (row 0 at the top).
    const LONG left = v.x, top = frame.height - (v.y + surface->height);
    // The clip is kept in the surface's own columns and rows. Window y counts from the bottom:
    // with a frame 768 high, y 700 and a surface 100 high, top is -32, so rows 32 to 99 are drawn,
    // starting at frame row 0.
    const LONG firstCol = std::max<LONG>(0, -left);
    const LONG lastCol = std::min<LONG>(surface->width, frame.width - left);
    const LONG firstRow = std::max<LONG>(0, -top);
    const LONG lastRow = std::min<LONG>(surface->height, frame.height - top);
    // Only columns need this test: an empty row range just skips the loop, but a negative column
    // count would turn into a huge size in memcpy.
    if (firstCol >= lastCol) return;
    const uint32_t* shown = surface->Shown();
    const LONG pitch = surface->ShownPitch();
    for (LONG row = firstRow; row < lastRow; ++row)
        std::memcpy(frame.pixels + size_t(top + row) * frame.pitch + left + firstCol,
                    shown + size_t(row) * pitch + firstCol, size_t(lastCol - firstCol) * 4);
}

} // namespace

std::vector<TopLevelView> CollectViews() {
    std::vector<TopLevelView> views;
    // Held for the whole walk, so stacking order, positions and titles belong to the same moment.
    window::Guard g(window::WindowLock());
    window::Window& desk = window::Desktop();
    const HWND holder = KeyboardHolder();
    for (HWND h : desk.children) {
        window::Window* w = window::Find(h);
        if (!w) continue;
        TopLevelView v;
        v.hwnd = h;
        v.x = w->x;
        v.y = w->y;
        v.cx = w->cx;
        v.cy = w->cy;
        v.showing = window::IsShowing(*w);
        v.hosted = IsHosted(h);
        v.managed = w->isFrame || v.hosted;
        v.holdsKeyboard = h == holder;
        v.title = window::ShownTitle(*w);
        views.push_back(std::move(v));
    }
    return views;
}

bool CoversFrame(const TopLevelView& v, const FramePixels& frame) {
    return v.x <= 0 && v.y <= 0 && v.x + v.cx >= frame.width && v.y + v.cy >= frame.height;
}

const TopLevelView* SoleWindow(const std::vector<TopLevelView>& views, LONG width, LONG height) {
    for (const auto& view : views) {
        // The first showing window decides: a small one above a full-size one gives null. The
        // result points into views and lasts only as long as that vector is unchanged.
        if (!view.showing) continue;
        if (view.x == 0 && view.y == 0 && view.cx == width && view.cy == height) return &view;
        return nullptr;
    }
    return nullptr;
}

void CopySurfacePixels(const WindowSurface& surface, uint32_t* pixels, LONG pitch) {
    // Goes row by row because pitch may exceed the surface's width; it must not be smaller.
    for (LONG row = 0; row < surface.height; ++row)
        std::memcpy(pixels + size_t(row) * pitch,
                    surface.pixels.data() + size_t(row) * surface.width, size_t(surface.width) * 4);
}

void ComposeDesktop(const std::vector<TopLevelView>& views, const FramePixels& frame,
                    ComposeFor purpose) {
    if (!frame.pixels) return;
    std::vector<const TopLevelView*> shown;
    for (const auto& v : views) {
        if (!v.showing) continue;
        shown.push_back(&v);
        // Whatever lies lower is hidden, so it is neither drawn nor has its changes taken.
        if (CoversFrame(v, frame)) break;
    }
    // If the loop above stopped early, its last entry overwrites old pixels and clearing is
    // needless.
    if (shown.empty() || !CoversFrame(*shown.back(), frame))
        for (LONG row = 0; row < frame.height; ++row)
            std::fill_n(frame.pixels + size_t(row) * frame.pitch, frame.width, 0u);
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        DrawWindow(**it, frame, purpose);
}

} // namespace somnara::platform::display
