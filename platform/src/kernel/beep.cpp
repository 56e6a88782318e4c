// DosBeep: a real tone where there is audio, else a line on standard error saying what would
// have sounded.
#include <cstdio>

#include "kernel/tone.h"
#include "os2/dos.h"

SOM_API APIRET APIENTRY DosBeep(ULONG frequency, ULONG milliseconds) {
    if (!somnara::platform::PlayTone(frequency, milliseconds))
        std::fprintf(stderr, "beep %u Hz %u ms\n", frequency, milliseconds);
    return NO_ERROR;
}
