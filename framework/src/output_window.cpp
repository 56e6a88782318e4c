// The output window's procedure: palette changes, and the blitter rebuilt from the visible region
// whenever it changes.
#include "output_window.h"

#include <algorithm>

#include "framework/module.h"

namespace somnara::framework {

// Keeps DIVE's blitter matched to what is visible of the output window. WM_VRNDISABLED clears the
// set-up, and the next WM_VRNENABLED has it computed afresh from the window's position, size and
// visible rectangles. The DIVE instance and the image size come from the shared module state, so
// video output must be open before the window handles these messages.
SETUP_BLITTER BlitterSetup(SHORT imageWidth, SHORT imageHeight, LONG windowWidth, LONG windowHeight,
                           LONG screenX, LONG screenY, ULONG rectCount, PRECTL rects) {
    SETUP_BLITTER setup;
    setup.ulStructLen = sizeof(SETUP_BLITTER);
    setup.fInvert = 0; // line 0 of the image is its top line
    setup.fccSrcColorFormat = FOURCC_LUT8;
    setup.ulSrcWidth = static_cast<ULONG>(imageWidth);
    setup.ulSrcHeight = static_cast<ULONG>(imageHeight);
    setup.ulSrcPosX = 0;
    setup.ulSrcPosY = 0;
    setup.ulDitherType = 1;
    setup.fccDstColorFormat = 0; // the screen's own format
    setup.ulDstWidth = static_cast<ULONG>(windowWidth);
    setup.ulDstHeight = static_cast<ULONG>(windowHeight);
    setup.lDstPosX = 0;
    setup.lDstPosY = 0;
    setup.lScreenPosX = screenX;
    setup.lScreenPosY = screenY;
    setup.ulNumDstRects = rectCount;
    // Only the pointer is stored, so the caller's array must stay alive for as long as the
    // returned structure is in use.
    setup.pVisDstRects = rects;
    return setup;
}

namespace {

void RebuildBlitter(HWND window) {
    const ModuleState& state = State();
    const HPS ps = WinGetPS(window);
    if (!ps) return; // the blitter stays as it was until the next change
    const HRGN region = GpiCreateRegion(ps, 0, nullptr);
    if (!region) {
        WinReleasePS(ps);
        return;
    }
    WinQueryVisibleRegion(window, region);
    RECTL rects[kMaxVisibleRects];
    // Asks for at most 50 rectangles, the size of the array; of a region made of 70, the last 20
    // are not blitted.
    RGNRECT control = {0, kMaxVisibleRects, 0, RECTDIR_LFRT_TOPBOT};
    if (!GpiQueryRegionRects(ps, region, nullptr, &control, rects)) {
        // With no rectangle list to clip to, blitting is turned off rather than left on an
        // outdated region.
        DiveSetupBlitter(state.diveInstance, nullptr);
    } else {
        SWP position = {};
        WinQueryWindowPos(window, &position);
        // The queried position is relative to the parent, but the blitter needs screen
        // coordinates. A client at (2, 3) in a frame at (10, 20) maps to (12, 23); for a window
        // directly on the desktop the mapping changes nothing.
        POINTL corner = {position.x, position.y};
        WinMapWindowPoints(WinQueryWindow(window, QW_PARENT), HWND_DESKTOP, &corner, 1);
        SETUP_BLITTER setup =
            BlitterSetup(state.imageWidth, state.imageHeight, position.cx, position.cy, corner.x,
                         corner.y, std::min<ULONG>(control.crcReturned, kMaxVisibleRects), rects);
        DiveSetupBlitter(state.diveInstance, &setup);
    }
    GpiDestroyRegion(ps, region);
    WinReleasePS(ps);
}

} // namespace

MRESULT APIENTRY OutputWindowProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
    case WM_REALIZEPALETTE:
        DiveSetDestinationPalette(State().diveInstance, 0, 0, nullptr);
        return MRFROMLONG(0);
    case WM_VRNDISABLED:
        DiveSetupBlitter(State().diveInstance, nullptr); // no blits while the region changes
        return MRFROMLONG(0);
    case WM_VRNENABLED:
        RebuildBlitter(window);
        return MRFROMLONG(0);
    case WM_UPDATEFRAME:
        return MRFROMLONG(0);
    default:
        return WinDefWindowProc(window, message, mp1, mp2);
    }
}

} // namespace somnara::framework
