// Defaults of the colour-fade record.
#include "settings.h"

#include "family.h"
#include "variant.h"

namespace somnara::fade {

// Writes the defaults straight into the raw bytes of a record, which must hold a whole
// FadeSettings (72 bytes); the header and the padding are left as they were, and the point count
// is the one default that depends on the module.
void ApplyFadeDefaults(BYTE* bytes) {
    auto& record = *reinterpret_cast<FadeSettings*>(bytes);
    record.resolution.resolutionMode = framework::HalfScreenResolution;
    record.resolution.resolutionWidth = 400;
    record.resolution.resolutionHeight = 300;
    record.firstColor = {0, 0, 0};
    record.middleColor = {255, 80, 0};
    record.finalColor = {255, 210, 155};
    // With 99 and 49, ComputeFadeLayout gives 255 fade entries and 127 lower steps: the first
    // colour sits at index 1, the middle one at 128 and the final one at 255.
    record.fadeLength = 99;
    record.middlePosition = 49;
    record.pointCount = kFadeVariant.defaultPointCount;
    record.lowerCpuLoad = 0;
    record.framedWindow = 0;
}

} // namespace somnara::fade
