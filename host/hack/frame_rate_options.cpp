// The frame-rate and scaling options handed to the platform.
#include "frame_rate_options.h"

namespace somnara::host {

void ApplyFrameRateOptions(const HackOptions& options) {
    // Parsed and checked already; the platform has no overlay, cap or smooth blit to ask for yet.
    static_cast<void>(options);
}

} // namespace somnara::host
