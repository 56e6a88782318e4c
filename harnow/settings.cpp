// Defaults of the IFS record.
#include "settings.h"

#include "family.h"

namespace somnara::harnow {

// Writes the default settings through a cast into the caller's bytes, which must hold a whole,
// aligned IfsSettings; header and padding keep what they held.
void ApplyIfsDefaults(BYTE* bytes) {
    auto& record = *reinterpret_cast<IfsSettings*>(bytes);
    record.resolution.resolutionMode = framework::ScreenResolution;
    record.resolution.resolutionWidth = 640;
    record.resolution.resolutionHeight = 480;
    record.pointCount = 20000;
    record.skipFrames = 0;
    record.hiResTimer = 0;
    record.frameDelay = 10;
    record.framedWindow = 0;
}

} // namespace somnara::harnow
