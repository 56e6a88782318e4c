// The three-colour fade palette: black below the fade, then First to Middle to Final colour in
// the highest indices.
#pragma once

#include "os2/types.h"
#include "settings.h"

namespace somnara::fade {

struct FadeLayout {
    LONG fadeEntries; // N: entries, counted down from 255, that carry the fade
    LONG lowerSteps;  // K: steps of the First-to-Middle ramp
    LONG fadeStart;   // s1 = 256 - N: index of the First colour
    LONG middleIndex; // s2 = s1 + K: index of the Middle colour (256 when the middle is at 99)
};

// Slider positions above 99, which the dialog never stores, count as 99.
FadeLayout ComputeFadeLayout(uint8_t fadeLength, uint8_t middlePosition);

struct FadeColours {
    ColorValue first, middle, final;
};

// Receives one palette upload: entries for first .. first + count - 1.
using PaletteUpload = void (*)(void* context, ULONG first, ULONG count, const RGB2* entries);

// Sets the palette with the start-up's three uploads: 256 black entries, the lower ramp, the
// upper ramp (which makes the Middle colour exact). Entries past index 255 are not uploaded.
void UploadFadePalette(const FadeColours& colours, uint8_t fadeLength, uint8_t middlePosition,
                       PaletteUpload upload, void* context);

} // namespace somnara::fade
