// DiveSetupBlitter and DiveBlitImage: where and how the image is shown, and showing it. Every
// blit first hands the frame to the recorder, if there is one, and waits for it; the on-screen
// overlay is drawn over the shown pixels afterwards.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/surface.h"
#include "os2/dive.h"
#include "record/frame_recorder.h"
#include "region/rect_set.h"
#include "somnara/video.h"
#include "video/dive_state.h"
#include "video/overlay.h"

using namespace somnara::platform;

namespace {

std::atomic<BlitTarget*> blitTarget{nullptr};
std::atomic<bool> smoothUpscale{false}; // relaxed: a setting read once per blit

// What a blit needs, copied under the instance's lock so the window's thread may set up the
// blitter anew while the pixels are drawn.
struct BlitSnapshot {
    RGB2 palette[256];
    video::BlitPalette blitPalette;
    bool blitterSet;
    LONG screenX, screenY;
    video::BlitGeometry geometry;
    display::BlitPlace place;
    video::ChangeNote changeNote; // where the effect said it drew since its last blit
};

void Record(const video::ImageBuffer& image, const RGB2* palette) {
    if (!record::RecorderSet()) return;
    RecordedFrame frame;
    frame.width = image.width;
    frame.height = image.height;
    frame.palette = palette;
    std::vector<BYTE> packed;
    if (image.lineBytes == image.width) {
        frame.pixels = image.memory;
    } else {
        packed.resize(size_t{image.width} * image.height);
        for (ULONG y = 0; y < image.height; ++y)
            std::memcpy(&packed[size_t{y} * image.width],
                        image.memory + size_t{y} * image.lineBytes, image.width);
        frame.pixels = packed.data();
    }
    record::HandToRecorder(frame);
}

// The blitter's geometry with its visible rectangles cut down to one window rectangle (row 0 at
// the top of a window height pixels high).
video::BlitGeometry ClippedTo(const video::BlitGeometry& g, const display::PixelRect& r,
                              LONG height) {
    video::BlitGeometry clipped = g;
    const RECTL cut{r.x, height - (r.y + r.cy), r.x + r.cx, height - r.y};
    clipped.rectCount = 0;
    for (ULONG i = 0; i < g.rectCount; ++i) {
        const RECTL& v = g.visibleRects[i];
        const RECTL both{std::max(v.xLeft, cut.xLeft), std::max(v.yBottom, cut.yBottom),
                         std::min(v.xRight, cut.xRight), std::min(v.yTop, cut.yTop)};
        if (both.xLeft < both.xRight && both.yBottom < both.yTop)
            clipped.visibleRects[clipped.rectCount++] = both;
    }
    return clipped;
}

// The rectangles of `lacking` less those of `changed`: what a buffer still lacks once the changes
// are drawn, so that no pixel is drawn twice.
const std::vector<display::PixelRect>&
LackingBesides(const std::vector<display::PixelRect>& lacking,
               const std::vector<display::PixelRect>& changed) {
    // Rows count downwards here; the banded sets do not mind which way.
    const auto toRects = [](const std::vector<display::PixelRect>& from) {
        std::vector<RECTL> rects;
        rects.reserve(from.size());
        for (const display::PixelRect& r : from)
            rects.push_back(RECTL{r.x, r.y, r.x + r.cx, r.y + r.cy});
        return rects;
    };
    thread_local std::vector<display::PixelRect> rest;
    rest.clear();
    for (const RECTL& r : region::Banded(toRects(lacking), toRects(changed)))
        rest.push_back({r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom});
    return rest;
}

using BlitFunction = void (*)(const video::BlitSource&, const video::BlitGeometry&,
                              const video::BlitPalette&, const BlitSurface&);

// Draws the frame into a window's surface, with the overlay over it: where the tracker knows what
// the surface holds, only the parts that changed. The whole frame is drawn while text lies over
// the picture (or has just gone from it), and when scaled smoothly, since a changed image pixel
// then reaches beyond its own block. Into a backend's buffer, what the buffer lacks of the latest
// frame is drawn too; only what changed since the latest is handed on to be shown.
void BlitIntoWindow(video::DiveInstance& dive, const video::BlitSource& from,
                    const BlitSnapshot& snapshot, const display::SurfaceLock& lock,
                    BlitFunction blit) {
    const video::BlitGeometry& g = snapshot.geometry;
    const BlitSurface surface{lock.pixels, lock.pitch, lock.width, lock.height};
    // The backend's buffers alternate: the tracker knows them by their surface alone.
    display::SurfaceLock tracked = lock;
    if (lock.lacking) tracked.pixels = nullptr;
    thread_local std::vector<display::PixelRect> changed;
    std::lock_guard guard(dive.changesMutex);
    const bool whole = blit != video::BlitScaled || dive.overlayShown || video::OverlayWanted();
    // changed then lists all that differs from the latest frame.
    const bool partly = dive.changes.Compare(from, g, snapshot.blitPalette, snapshot.changeNote,
                                             tracked, changed) &&
                        !whole;
    if (partly && !(lock.lacking && lock.lacking->Whole())) {
        for (const display::PixelRect& r : changed)
            blit(from, ClippedTo(g, r, lock.height), snapshot.blitPalette, surface);
        if (lock.lacking)
            for (const display::PixelRect& r : LackingBesides(lock.lacking->Rects(), changed))
                blit(from, ClippedTo(g, r, lock.height), snapshot.blitPalette, surface);
    } else {
        blit(from, g, snapshot.blitPalette, surface);
    }
    dive.overlayShown = video::DrawOverlay(surface);
    dive.changes.Drawn(tracked);
    display::UnlockAndPresent(partly ? &changed : nullptr);
}

} // namespace

namespace somnara::platform {

BlitTarget::~BlitTarget() = default;

void SetBlitTarget(BlitTarget* target) {
    blitTarget.store(target);
}

void SetSmoothUpscale(bool smooth) {
    smoothUpscale.store(smooth, std::memory_order_relaxed);
}

} // namespace somnara::platform

SOM_API ULONG APIENTRY DiveSetupBlitter(HDIVE instance, PSETUP_BLITTER setup) {
    auto dive = video::FindInstance(instance);
    if (!dive) return DIVE_ERR_INVALID_INSTANCE;
    if (!setup) {
        std::lock_guard lock(dive->mutex);
        dive->blitterSet = false;
        return DIVE_SUCCESS;
    }
    if (setup->ulStructLen < sizeof(SETUP_BLITTER)) {
        std::fprintf(stderr, "DiveSetupBlitter: the record is %u bytes, %zu are needed\n",
                     setup->ulStructLen, sizeof(SETUP_BLITTER));
        return DIVE_ERR_INSUFFICIENT_LENGTH;
    }
    if (setup->fccSrcColorFormat != FOURCC_LUT8) {
        std::fprintf(stderr, "DiveSetupBlitter: only 8-bit indexed (LUT8) images can be shown\n");
        return DIVE_ERR_SOURCE_FORMAT;
    }
    video::BlitGeometry g;
    g.srcX = setup->ulSrcPosX;
    g.srcY = setup->ulSrcPosY;
    g.srcWidth = setup->ulSrcWidth;
    g.srcHeight = setup->ulSrcHeight;
    g.dstX = setup->lDstPosX;
    g.dstY = setup->lDstPosY;
    g.dstWidth = setup->ulDstWidth;
    g.dstHeight = setup->ulDstHeight;
    g.invert = setup->fInvert != 0;
    // Beyond the first rectangles the rest of the window is not painted.
    g.rectCount = setup->pVisDstRects ? std::min(setup->ulNumDstRects, video::kMaxVisibleRects) : 0;
    std::copy_n(setup->pVisDstRects, g.rectCount, g.visibleRects);
    display::BlitPlace place = display::ResolveBlitPlace(setup->lScreenPosX, setup->lScreenPosY,
                                                         LONG(g.dstWidth), LONG(g.dstHeight));

    std::lock_guard lock(dive->mutex);
    dive->geometry = g;
    dive->screenX = setup->lScreenPosX;
    dive->screenY = setup->lScreenPosY;
    dive->place = std::move(place);
    dive->blitterSet = true;
    return DIVE_SUCCESS;
}

SOM_API ULONG APIENTRY DiveBlitImage(HDIVE instance, ULONG source, ULONG destination) {
    auto dive = video::FindInstance(instance);
    if (!dive) return DIVE_ERR_INVALID_INSTANCE;
    if (destination != DIVE_BUFFER_SCREEN) {
        std::fprintf(stderr, "DiveBlitImage: only blits to the screen are offered\n");
        return DIVE_ERR_INVALID_BUFFER_NUMBER;
    }
    auto image = video::FindBuffer(*dive, source);
    if (!image) return DIVE_ERR_INVALID_BUFFER_NUMBER;

    thread_local BlitSnapshot snapshot;
    {
        std::lock_guard lock(dive->mutex);
        std::memcpy(snapshot.palette, dive->palette, sizeof snapshot.palette);
        snapshot.blitPalette = dive->blitPalette;
        snapshot.blitterSet = dive->blitterSet;
        snapshot.screenX = dive->screenX;
        snapshot.screenY = dive->screenY;
        snapshot.geometry = dive->geometry;
        snapshot.place = dive->place;
    }
    video::TakeChangeNote(*dive, *image, snapshot.changeNote);
    Record(*image, snapshot.palette);
    if (!snapshot.blitterSet) {
        if (!blitTarget.load()) display::WaitForFrameTurn();
        return DIVE_SUCCESS;
    }

    const video::BlitSource from{image->memory, image->lineBytes, image->width, image->height};
    const video::BlitGeometry& g = snapshot.geometry;
    const auto blit =
        smoothUpscale.load(std::memory_order_relaxed) ? video::BlitSmooth : video::BlitScaled;
    if (BlitTarget* target = blitTarget.load()) {
        const BlitSurface surface =
            target->Lock(snapshot.screenX, snapshot.screenY, g.dstWidth, g.dstHeight);
        if (!surface.pixels) return DIVE_SUCCESS;
        blit(from, g, snapshot.blitPalette, surface);
        video::DrawOverlay(surface);
        target->Present(surface);
        return DIVE_SUCCESS;
    }
    const uint64_t resolvedAt = snapshot.place.layout;
    const display::SurfaceLock lock = display::LockSurface(
        snapshot.place, snapshot.screenX, snapshot.screenY, g.dstWidth, g.dstHeight);
    if (snapshot.place.layout != resolvedAt) {
        // Resolved anew after a layout change: later frames start from here, unless the
        // blitter was set up again meanwhile.
        std::lock_guard guard(dive->mutex);
        if (dive->place.layout == resolvedAt) dive->place = snapshot.place;
    }
    if (lock.window == 0) return DIVE_SUCCESS; // no window there: nothing to draw into
    BlitIntoWindow(*dive, from, snapshot, lock, blit);
    return DIVE_SUCCESS;
}
