// The per-window pixel surfaces.
#include "display/surface_store.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "window/window_system.h"

namespace somnara::platform::display {
namespace {

// Keeps one shared pixel surface per top-level window, with a record of what changed in it.
// SurfaceOf creates or resizes a surface, finished frames are reported through NoteChange or
// NoteDirectFrame, and TakeChanges collects and resets that record. storeLock guards the map
// alone; a surface's contents have their own mutex, and a holder of the shared pointer keeps the
// surface alive after PruneSurfaces drops its entry.
std::mutex storeLock;
std::atomic<uint64_t> lastSerial{0}; // relaxed: only uniqueness matters
std::unordered_map<HWND, std::shared_ptr<WindowSurface>>& Store() {
    static auto* store = new std::unordered_map<HWND, std::shared_ptr<WindowSurface>>;
    return *store;
}

} // namespace

std::shared_ptr<WindowSurface> SurfaceOf(HWND topLevel) {
    LONG cx, cy;
    {
        window::Guard g(window::WindowLock());
        window::Window* w = window::Find(topLevel);
        if (!w || window::IsPseudo(topLevel) || w->parent != HWND_DESKTOP) return nullptr;
        cx = w->cx;
        cy = w->cy;
    }
    std::shared_ptr<WindowSurface> s;
    {
        std::lock_guard lk(storeLock);
        auto& slot = Store()[topLevel];
        // A window asked for the first time gets an empty slot from operator[]; serials start at
        // 1, so 0 names no surface.
        if (!slot) {
            slot = std::make_shared<WindowSurface>();
            slot->serial = lastSerial.fetch_add(1, std::memory_order_relaxed) + 1;
        }
        s = slot;
    }
    std::lock_guard lk(s->m);
    // A new surface is 0 x 0, so this also allocates its first pixels; a resize discards the old
    // picture.
    if (s->width != cx || s->height != cy) {
        s->direct.reset(); // the backend's buffers have the old size
        s->width = cx;
        s->height = cy;
        s->pixels.assign(size_t(cx) * size_t(cy), 0);
        NoteChange(*s, nullptr);
    }
    return s;
}

void NoteChange(WindowSurface& surface, const std::vector<PixelRect>* rects) {
    // Read before the bump. With both at 5, a change with rectangles takes both to 6; one without
    // then leaves version 7 against 6, and later rectangles cannot close that gap until
    // TakeChanges does.
    const bool told = surface.changedUpTo == surface.version;
    ++surface.version;
    if (!rects) return; // changedUpTo stays behind: the whole surface is shown next
    for (const PixelRect& r : *rects)
        surface.changed.Add(r);
    if (told) surface.changedUpTo = surface.version;
}

bool TakeChanges(WindowSurface& surface, std::vector<PixelRect>& rects) {
    const bool complete = surface.changedUpTo == surface.version && !surface.changed.Whole();
    rects.assign(surface.changed.Rects().begin(), surface.changed.Rects().end());
    surface.changed.Clear();
    surface.changedUpTo = surface.version;
    return complete;
}

void NoteDirectFrame(WindowSurface& surface, const std::vector<PixelRect>* changed) {
    DirectFrames& d = *surface.direct;
    const int other = 1 - d.next;
    // The buffer just drawn is now complete, while the other lacks this frame on top of whatever
    // it lacked before.
    d.lacking[d.next].Clear();
    if (changed)
        for (const PixelRect& r : *changed)
            d.lacking[other].Add(r);
    else
        d.lacking[other].AddWhole();
    d.next = other;
    NoteChange(surface, changed);
    d.frameVersion = surface.version;
}

void EndDirectFrames(WindowSurface& surface) {
    if (!surface.direct) return;
    const DirectFrames& d = *surface.direct;
    // Copied row by row because the buffer's pitch may differ from the surface's width.
    for (LONG row = 0; row < surface.height; ++row)
        std::copy_n(d.Latest() + size_t(row) * d.pitch, surface.width,
                    surface.pixels.data() + size_t(row) * surface.width);
    surface.direct.reset();
    NoteChange(surface, nullptr); // where the blits go changed: the next frame is drawn whole
}

std::shared_ptr<WindowSurface> ExistingSurfaceOf(HWND topLevel) {
    std::lock_guard lk(storeLock);
    auto it = Store().find(topLevel);
    return it == Store().end() ? nullptr : it->second;
}

void PruneSurfaces() {
    window::Guard g(window::WindowLock());
    std::lock_guard lk(storeLock);
    for (auto it = Store().begin(); it != Store().end();) {
        window::Window* w = window::Find(it->first);
        if (!w || w->parent != HWND_DESKTOP) {
            // Held here, so the surface outlives its lock even when the store held the last
            // reference.
            const std::shared_ptr<WindowSurface> surface = it->second;
            it = Store().erase(it);
            std::lock_guard sl(surface->m);
            // LockSurface waits for this flag to clear; a blitter waiting on a dropped surface
            // would otherwise sit until its timeout.
            surface->framePending = false;
            surface->cv.notify_all();
        } else {
            ++it;
        }
    }
}

} // namespace somnara::platform::display
