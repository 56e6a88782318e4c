// The system's alarms: a short tone where there is audio, else a line on standard error.
#include <cstdio>

#include "kernel/tone.h"
#include "os2/win.h"

namespace {

struct AlarmSound {
    const char* name;
    ULONG frequency;
    ULONG milliseconds;
};

AlarmSound SoundOf(ULONG style) {
    switch (style) {
    case WA_WARNING:
        return {"warning", 660, 120};
    case WA_NOTE:
        return {"note", 880, 80};
    case WA_ERROR:
    default:
        return {"error", 440, 200};
    }
}

} // namespace

SOM_API BOOL APIENTRY WinAlarm(HWND, ULONG style) {
    const AlarmSound sound = SoundOf(style);
    if (!somnara::platform::PlayTone(sound.frequency, sound.milliseconds))
        std::fprintf(stderr, "alarm %s\n", sound.name);
    return TRUE;
}
