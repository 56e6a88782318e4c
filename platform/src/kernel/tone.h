// Internal: plays a tone where there is audio (never blocks the caller for longer than the tone).
// There is none off screen (headless), without an audio device, and with SDL's "dummy" or "disk"
// audio driver, which make no sound.
#pragma once

#include "os2/types.h"

namespace somnara::platform {

// False when no tone could be played: the caller then says so in words.
bool PlayTone(ULONG frequency, ULONG milliseconds);

} // namespace somnara::platform
