// Where -fps, -max-fps and -smooth reach the platform.
#pragma once

#include "hack_options.h"

namespace somnara::host {

// Applies the frame-rate overlay (-fps), the rate cap (-max-fps) and smooth scaling (-smooth)
// before saving starts: the one place the programs hand these to the platform.
void ApplyFrameRateOptions(const HackOptions& options);

} // namespace somnara::host
