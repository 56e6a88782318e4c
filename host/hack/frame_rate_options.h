// Where -fps, -max-fps and -smooth reach the platform.
#pragma once

#include "hack_options.h"

namespace somnara::host {

// Applies the frame-rate overlay (-fps), the rate cap (-max-fps) and smooth scaling (-smooth)
// before saving starts. The one place the programs hand these to the platform: the overlay and
// smooth scaling come with the frame-rate display work, the cap with the pacing work, and each is
// wired here when its platform call exists.
void ApplyFrameRateOptions(const HackOptions& options);

} // namespace somnara::host
