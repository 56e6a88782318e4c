// DosBeep: a line on standard error always, and a real tone where there is audio.
#include <cstdio>

#include "kernel/tone.h"
#include "os2/dos.h"

SOM_API APIRET APIENTRY DosBeep(ULONG frequency, ULONG milliseconds) {
    std::fprintf(stderr, "beep %u Hz %u ms\n", frequency, milliseconds);
    somnara::platform::PlayTone(frequency, milliseconds);
    return NO_ERROR;
}
