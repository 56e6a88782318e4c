// Where blits go: the surface of the blitter's window, locked for the blitter.
// On screen a new frame waits until the display has shown the previous one, which paces a render
// loop to the display's refresh (or the lower rate asked for); off screen a frame waits for its
// turn at the configured rate unless the display runs unpaced.
#include "display/surface.h"

#include <algorithm>
#include <chrono>

#include "display/desktop.h"
#include "display/display_link.h"
#include "display/display_thread.h"
#include "display/frame_pacer.h"
#include "display/frame_rate.h"
#include "display/surface_store.h"

namespace somnara::platform::display {
namespace {

// The surface this thread holds locked between LockSurface and UnlockAndPresent.
thread_local std::shared_ptr<WindowSurface> heldSurface;
thread_local LONG heldOffsetX = 0, heldRowOffset = 0; // the locked window within the surface
thread_local bool heldDirect = false;                 // the lock is of one of the backend's buffers
// Off screen, and for frames with nowhere to go: when this thread's next frame is due.
thread_local FramePacer framePacer;

// How long a blitter waits for the display to show its previous frame before it gives the frame
// up: two frames at the rate shown, so that a lowered rate holds the render loop to it, but never
// longer than a quarter second, since a window that is not shown keeps its blitter here and this
// also bounds how late the render loop sees a stop request.
std::chrono::milliseconds LongestFrameWait() {
    const auto twoFrames = std::chrono::milliseconds(2000 / std::max(1, FrameRateCap()));
    return std::clamp(twoFrames, std::chrono::milliseconds(50), std::chrono::milliseconds(250));
}

} // namespace

SurfaceLock LockSurface(BlitPlace& place, LONG screenX, LONG screenY, ULONG width, ULONG height) {
    if (heldSurface) UnlockAndPresent(nullptr); // a lock never outlives the next
    const bool offscreen = IsOffscreen();
    if (offscreen && !OffscreenUnpaced()) framePacer.Wait(FrameRateCap());
    RefreshBlitPlace(place, screenX, screenY, LONG(width), LONG(height));
    const BlitPlace& f = place;
    const std::shared_ptr<WindowSurface> s = f.surface;
    if (!s) {
        if (!offscreen) framePacer.Wait(FrameRateCap());
        return {};
    }
    std::unique_lock lk(s->m);
    if (!offscreen && !s->cv.wait_for(lk, LongestFrameWait(), [&] { return !s->framePending; }))
        return {};
    if (f.offsetX < 0 || f.rowOffset < 0 || f.offsetX + LONG(width) > s->width ||
        f.rowOffset + LONG(height) > s->height)
        return {};
    lk.release(); // stays locked until UnlockAndPresent
    heldSurface = s;
    heldOffsetX = f.offsetX;
    heldRowOffset = f.rowOffset;
    // A window that is its whole surface is drawn straight into the buffer the backend shows
    // next, where it offers them.
    const DirectFrames* d = s->direct.get();
    heldDirect = d && f.offsetX == 0 && f.rowOffset == 0 && LONG(width) == s->width &&
                 LONG(height) == s->height && d->width == s->width && d->height == s->height;
    SurfaceLock lock;
    if (heldDirect) {
        lock.pixels = d->pixels[d->next];
        lock.pitch = d->pitch;
        lock.lacking = &d->lacking[d->next];
    } else {
        lock.pixels = s->pixels.data() + size_t(f.rowOffset) * s->width + f.offsetX;
        lock.pitch = s->width;
    }
    lock.width = (LONG)width;
    lock.height = (LONG)height;
    lock.window = f.window;
    lock.surfaceSerial = s->serial;
    lock.version = s->version;
    return lock;
}

void WaitForFrameTurn() {
    if (!IsOffscreen() || !OffscreenUnpaced()) framePacer.Wait(FrameRateCap());
}

void UnlockAndPresent(const std::vector<PixelRect>* changed) {
    if (!heldSurface) return;
    auto s = std::move(heldSurface);
    heldSurface.reset();
    thread_local std::vector<PixelRect> inSurface;
    if (changed) {
        inSurface = *changed;
        for (PixelRect& r : inSurface) {
            r.x += heldOffsetX;
            r.y += heldRowOffset;
        }
    }
    if (heldDirect)
        NoteDirectFrame(*s, changed ? &inSurface : nullptr);
    else
        NoteChange(*s, changed ? &inSurface : nullptr);
    if (!IsOffscreen()) s->framePending = true;
    s->m.unlock();
    SurfaceChanged();
}

} // namespace somnara::platform::display
