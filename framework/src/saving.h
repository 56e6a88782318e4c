// Internal: how the image size follows from the settings at the start of saving.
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

} // namespace somnara::framework
