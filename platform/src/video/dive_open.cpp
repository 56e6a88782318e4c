// DiveQueryCaps, DiveOpen, DiveClose: what the screen offers, and opening and closing instances.
#include <cstdio>
#include <cstring>

#include "display/desktop.h"
#include "os2/dive.h"
#include "video/dive_state.h"

using namespace somnara::platform;

namespace {

// The colour encoding of a screen of the given depth.
FOURCC ScreenEncoding(int depth) {
    switch (depth) {
    case 8:
        return FOURCC_LUT8;
    case 16:
        return mmioFOURCC('R', '5', '6', '5');
    case 24:
        return mmioFOURCC('B', 'G', 'R', '3');
    case 32:
        return mmioFOURCC('B', 'G', 'R', '4');
    default:
        return 0;
    }
}

} // namespace

SOM_API ULONG APIENTRY DiveQueryCaps(PDIVE_CAPS caps, ULONG bufferType) {
    if (!caps) return DIVE_ERR_INSUFFICIENT_LENGTH;
    if (caps->ulStructLen < sizeof(DIVE_CAPS)) {
        std::fprintf(stderr, "DiveQueryCaps: the record is %u bytes, %zu are needed\n",
                     caps->ulStructLen, sizeof(DIVE_CAPS));
        return DIVE_ERR_INSUFFICIENT_LENGTH;
    }
    if (bufferType != DIVE_BUFFER_SCREEN) return DIVE_ERR_INVALID_BUFFER_NUMBER;
    const int depth = display::DesktopDepth();
    LONG width = 0, height = 0;
    display::DesktopSize(width, height);

    // The formats DIVE takes in and gives out, as a list of FOURCCs in the caller's buffer.
    const FOURCC formats[] = {FOURCC_LUT8, ScreenEncoding(depth)};
    const ULONG needed = sizeof formats;
    const bool formatsFit = caps->pFormatData && caps->ulFormatLength >= needed;
    caps->ulFormatLength = needed;
    if (!formatsFit) return DIVE_ERR_INSUFFICIENT_LENGTH;
    std::memcpy(caps->pFormatData, formats, needed);

    caps->ulPlaneCount = 1;
    caps->fScreenDirect = FALSE;
    caps->fBankSwitched = FALSE;
    caps->ulDepth = static_cast<ULONG>(depth);
    caps->ulHorizontalResolution = static_cast<ULONG>(width);
    caps->ulVerticalResolution = static_cast<ULONG>(height);
    caps->ulScanLineBytes = (static_cast<ULONG>(width) * static_cast<ULONG>(depth) + 7) / 8;
    caps->fccColorEncoding = ScreenEncoding(depth);
    caps->ulApertureSize = caps->ulScanLineBytes * static_cast<ULONG>(height);
    caps->ulInputFormats = 1;
    caps->ulOutputFormats = 1;
    return DIVE_SUCCESS;
}

SOM_API ULONG APIENTRY DiveOpen(HDIVE* instance, BOOL nonScreen, PVOID frameBuffer) {
    (void)nonScreen;   // every instance blits to windows; there is no direct screen access
    (void)frameBuffer; // nor a frame buffer to map
    if (!instance) return DIVE_ERR_INVALID_INSTANCE;
    *instance = video::AddInstance();
    return DIVE_SUCCESS;
}

SOM_API ULONG APIENTRY DiveClose(HDIVE instance) {
    return video::RemoveInstance(instance) ? DIVE_SUCCESS : DIVE_ERR_INVALID_INSTANCE;
}
