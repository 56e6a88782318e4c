// Internal: plays a tone where there is audio (never blocks the caller for longer than the tone).
#pragma once

#include "os2/types.h"

namespace somnara::platform {

void PlayTone(ULONG frequency, ULONG milliseconds);

} // namespace somnara::platform
