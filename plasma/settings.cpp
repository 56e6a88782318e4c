// Defaults of the plasma and fluid record.
#include "settings.h"

#include "family.h"

namespace somnara::plasma {

// The header is left as it was, so the enabled flag is not set here. The array reference accepts
// exactly four colours.
void ApplyPlasmaDefaults(PlasmaSettings& record, const ColorValue (&colors)[4]) {
    record.resolution.resolutionMode = framework::HalfScreenResolution;
    record.resolution.resolutionWidth = 400;
    record.resolution.resolutionHeight = 300;
    record.color1 = colors[0];
    record.color2 = colors[1];
    record.color3 = colors[2];
    record.color4 = colors[3];
    record.lowerCpuLoad = 0;
    record.framedWindow = 0;
}

// Colours are blue, green, red.
void ApplyJorvelDefaults(BYTE* bytes) {
    // The bytes must be a whole, suitably aligned PlasmaSettings record.
    ApplyPlasmaDefaults(*reinterpret_cast<PlasmaSettings*>(bytes),
                        {{0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}});
}

void ApplyKessithDefaults(BYTE* bytes) {
    // Only the last colour is not black, so the first two ramps stay dark, the third rises and the
    // fourth falls.
    ApplyPlasmaDefaults(*reinterpret_cast<PlasmaSettings*>(bytes),
                        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 160, 124}});
}

void ApplyFluidDefaults(BYTE* bytes) {
    // The second and fourth colours are equal, so the palette climbs to the light third colour and
    // returns through the same middle tone.
    ApplyPlasmaDefaults(*reinterpret_cast<PlasmaSettings*>(bytes),
                        {{0, 0, 0}, {159, 120, 75}, {255, 200, 144}, {159, 120, 75}});
}

} // namespace somnara::plasma
