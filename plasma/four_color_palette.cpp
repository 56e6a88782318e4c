// Builds and uploads the four-ramp palette through the framework's 16.16 ramps.
#include "four_color_palette.h"

#include "framework/raster.h"
#include "framework/saving.h"

namespace somnara::plasma {

namespace {

// Four ramps of 64 fill the 256 entries exactly; both the building and the upload loop depend on
// that.
constexpr LONG kRampLength = 64;

} // namespace

// Returns copies, so a later edit of the record does not reach colours already taken.
FourColors RecordColors(const PlasmaSettings& record) {
    return {{record.color1, record.color2, record.color3, record.color4}};
}

// The modulo closes the cycle: ramp 3 takes (3 + 1) % 4 = 0 and fades back to the first colour.
// The last index is inclusive, so ramp 1 covers 64 to 127.
void BuildFourColorPalette(RGB2 (&palette)[256], const FourColors& colors) {
    for (int ramp = 0; ramp < 4; ++ramp) {
        const ColorValue& from = colors.color[ramp];
        const ColorValue& to = colors.color[(ramp + 1) % 4];
        const LONG first = ramp * kRampLength;
        framework::BuildPaletteRamp(&palette[first], first, first + kRampLength - 1, from.red,
                                    from.green, from.blue, to.red, to.green, to.blue);
    }
}

void UploadPlasmaPalette(const FourColors& colors) {
    RGB2 palette[256] = {};
    // This upload has to come before the build, which overwrites the same zeroed array.
    framework::SetPalette(0, 256, palette);
    BuildFourColorPalette(palette, colors);
    for (ULONG first = 0; first < 256; first += kRampLength)
        framework::SetPalette(first, kRampLength, &palette[first]);
}

} // namespace somnara::plasma
