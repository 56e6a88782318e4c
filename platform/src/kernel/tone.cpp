// PlayTone on SDL audio: a square wave queued on an audio device opened on first use. The caller
// waits while the tone sounds, as a beep of the old platform did, and no longer; without audio it
// returns at once. SDL's audio is started on the display thread, the one owner of SDL's video,
// after the display is up: SDL's initialisation is not safe from two threads at once.
#include "kernel/tone.h"

#include <dlfcn.h>
#include <SDL.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "display/desktop.h"
#include "display/display_thread.h"
#include "timer/sleep_until.h"

namespace somnara::platform {

namespace {

constexpr int kSampleRate = 44100;
constexpr Sint16 kAmplitude = 6000;   // a beep, not an alarm
constexpr ULONG kLongestTone = 10000; // milliseconds; a longer beep is cut there

std::mutex toneMutex; // one tone at a time
SDL_AudioDeviceID device = 0;
bool triedToOpen = false;

// ALSA reports a machine without sound cards on standard error, line after line; the beep's own
// line says enough. Its error handler is set through the library SDL is about to load, if any.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
    using ErrorHandler = decltype(&IgnoreAlsaError);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL); // kept open for SDL
    if (!alsa) return;
    auto setHandler =
        reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(IgnoreAlsaError);
}

// Drivers that take the samples and make no sound.
bool Silent(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "disk") == 0;
}

// On the display thread.
SDL_AudioDeviceID OpenDeviceHere() {
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioDeviceID opened = 0;
    if (!Silent(SDL_GetCurrentAudioDriver())) {
        SDL_AudioSpec wanted{};
        wanted.freq = kSampleRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = 1024;
        SDL_AudioSpec obtained{};
        opened = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    }
    if (opened == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return opened;
}

SDL_AudioDeviceID OpenDevice() {
    if (display::IsOffscreen()) return 0; // a headless run makes no sound
    SDL_AudioDeviceID opened = 0;
    display::RunOnDisplayThread([&opened] { opened = OpenDeviceHere(); });
    return opened;
}

std::vector<Sint16> SquareWave(ULONG frequency, ULONG milliseconds) {
    std::vector<Sint16> samples(static_cast<size_t>(uint64_t{milliseconds} * kSampleRate / 1000));
    if (frequency == 0 || frequency >= kSampleRate / 2) return samples; // silence
    for (size_t i = 0; i < samples.size(); ++i) {
        const uint64_t phase = uint64_t{i} * frequency * 2 / kSampleRate; // half periods so far
        samples[i] = (phase & 1) ? -kAmplitude : kAmplitude;
    }
    return samples;
}

} // namespace

bool PlayTone(ULONG frequency, ULONG milliseconds) {
    if (milliseconds > kLongestTone) milliseconds = kLongestTone;
    std::lock_guard lock(toneMutex);
    if (!triedToOpen) {
        triedToOpen = true;
        device = OpenDevice();
    }
    if (device == 0) return false;
    if (milliseconds == 0) return true; // nothing to sound, and nothing to say
    const std::vector<Sint16> samples = SquareWave(frequency, milliseconds);
    SDL_ClearQueuedAudio(device);
    if (SDL_QueueAudio(device, samples.data(),
                       static_cast<Uint32>(samples.size() * sizeof(Sint16))) != 0)
        return false;
    SDL_PauseAudioDevice(device, 0);
    timer::SleepMilliseconds(milliseconds);
    return true;
}

} // namespace somnara::platform
