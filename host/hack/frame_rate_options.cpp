// The frame-rate and scaling options handed to the platform.
#include "frame_rate_options.h"

#include "somnara/video.h"

namespace somnara::host {

void ApplyFrameRateOptions(const HackOptions& options) {
    platform::SetFrameRateOverlay(options.showFps);
    platform::SetSmoothUpscale(options.smooth);
}

} // namespace somnara::host
