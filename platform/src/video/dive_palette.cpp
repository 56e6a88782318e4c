// The source palette (set in runs by the render thread) and the destination palette.
#include <cstdio>

#include "os2/dive.h"
#include "video/dive_state.h"

using namespace somnara::platform;

SOM_API ULONG APIENTRY DiveSetSourcePalette(HDIVE instance, ULONG first, ULONG count,
                                            PBYTE entries) {
    auto dive = video::FindInstance(instance);
    if (!dive) return DIVE_ERR_INVALID_INSTANCE;
    if (count == 0) return DIVE_SUCCESS;
    if (!entries || first >= 256 || count > 256 - first) {
        std::fprintf(stderr,
                     "DiveSetSourcePalette: entries %u..%u do not fit a 256-entry palette\n", first,
                     first + count - 1);
        return DIVE_ERR_INSUFFICIENT_LENGTH;
    }
    const RGB2* run = reinterpret_cast<const RGB2*>(entries);
    std::lock_guard lock(dive->mutex);
    for (ULONG i = 0; i < count; ++i)
        dive->palette[first + i] = run[i];
    video::BuildBlitPalette(dive->palette, dive->blitPalette);
    return DIVE_SUCCESS;
}

SOM_API ULONG APIENTRY DiveSetDestinationPalette(HDIVE instance, ULONG first, ULONG count,
                                                 PBYTE entries) {
    (void)first;
    (void)count;
    (void)entries;
    // The screen is true colour: there is no physical palette to take again.
    return video::FindInstance(instance) ? DIVE_SUCCESS : DIVE_ERR_INVALID_INSTANCE;
}
