// Layout and uploads of the three-colour fade palette.
#include "fade_palette.h"

#include <algorithm>

#include "framework/raster.h"

namespace somnara::fade {

namespace {

constexpr LONG kPaletteSize = 256;

// One ramp from colour a at index first to colour b at index last, cut at the palette's end.
void UploadRamp(LONG first, LONG last, const ColorValue& a, const ColorValue& b,
                PaletteUpload upload, void* context) {
    RGB2 table[kPaletteSize + 1] = {}; // a ramp to index 256 builds one entry past the palette
    const LONG built = framework::BuildPaletteRamp(table, first, last, a.red, a.green, a.blue,
                                                   b.red, b.green, b.blue);
    const LONG count = std::clamp<LONG>(std::min(built, kPaletteSize - first), 0, kPaletteSize);
    upload(context, static_cast<ULONG>(first), static_cast<ULONG>(count), table);
}

} // namespace

FadeLayout ComputeFadeLayout(uint8_t fadeLength, uint8_t middlePosition) {
    const LONG l = std::min<LONG>(fadeLength, 99), m = std::min<LONG>(middlePosition, 99);
    FadeLayout layout;
    layout.fadeEntries = 255 * (l + 1) / 100;
    layout.lowerSteps = layout.fadeEntries * (m + 1) / 100;
    layout.fadeStart = kPaletteSize - layout.fadeEntries;
    layout.middleIndex = layout.fadeStart + layout.lowerSteps;
    return layout;
}

void UploadFadePalette(const FadeColours& colours, uint8_t fadeLength, uint8_t middlePosition,
                       PaletteUpload upload, void* context) {
    static const RGB2 black[kPaletteSize] = {};
    upload(context, 0, kPaletteSize, black);
    const FadeLayout layout = ComputeFadeLayout(fadeLength, middlePosition);
    UploadRamp(layout.fadeStart, layout.middleIndex, colours.first, colours.middle, upload,
               context);
    UploadRamp(layout.middleIndex, kPaletteSize - 1, colours.middle, colours.final, upload,
               context);
}

} // namespace somnara::fade
