// The cyclic palette of the plasma and fluid effects: four 64-entry ramps from colour 1 through
// colours 2, 3 and 4 back to colour 1.
#pragma once

#include "os2/types.h"
#include "settings.h"

namespace somnara::plasma {

struct FourColors {
    ColorValue color[4];
};

// The four colours of the live record, as they stand now.
FourColors RecordColors(const PlasmaSettings& record);

// Fills all 256 entries: ramps 0..63, 64..127, 128..191 and 192..255.
void BuildFourColorPalette(RGB2 (&palette)[256], const FourColors& colors);

// The run's palette set-up: all 256 entries black in one upload, then each ramp's 64 entries.
void UploadPlasmaPalette(const FourColors& colors);

} // namespace somnara::plasma
