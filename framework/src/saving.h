// Internal: how the image size follows from the settings at the start of saving, and the render
// thread's memory the stop frees.
#pragma once

#include "framework/settings.h"

namespace somnara::framework {

struct ImageSize {
    SHORT width;
    SHORT height;
};

// The image size for this start: the resolution block's choice, or `previous` for any other mode
// and for a custom size that is not positive.
ImageSize ChooseImageSize(const ResolutionBlock& block, ImageSize previous, LONG screenWidth,
                          LONG screenHeight);

// Frees what the render thread allocated through its CrashGuard. Its guard does it when the thread
// ends normally; the stop does it once the thread has ended, for a thread a crash ended.
void ReleaseRenderMemory();

} // namespace somnara::framework
