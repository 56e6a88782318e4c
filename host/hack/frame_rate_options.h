// Where -fps and -smooth reach the platform (-max-fps goes with the choice of desktop).
#pragma once

#include "hack_options.h"

namespace somnara::host {

// Applies the frame-rate overlay (-fps) and smooth scaling (-smooth) before saving starts.
void ApplyFrameRateOptions(const HackOptions& options);

} // namespace somnara::host
