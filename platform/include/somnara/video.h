// Host-facing controls of the video-blit library and the run-time calls around it: the frame
// recorder (every blit handed to the host, written as indexed PNGs or an animated GIF), a fault
// injected into the image buffer to prove the crash path, the seed the modules' clock seeding
// answers with, and whether the millisecond timer device is offered.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "os2/dive.h"
#include "os2/types.h"
#include "somnara/files.h"

namespace somnara::platform {

// ---- Recording every frame a module shows ----

// One frame as DiveBlitImage saw it: the image buffer at its own size (line 0 at the top, lines
// without gaps) and the 256 source-palette entries at that moment. Valid during the call only.
struct RecordedFrame {
    const BYTE* pixels = nullptr;
    ULONG width = 0, height = 0;
    const RGB2* palette = nullptr; // 256 entries
    uint64_t number = 0;           // 0 for the first blit since the recorder was set
};

// Called on the blitting thread for every DiveBlitImage, before the pixels reach the screen; the
// blit waits for it, so no frame is dropped. An empty function removes the recorder.
using FrameRecorder = std::function<void(const RecordedFrame&)>;
SOM_EXPORT void SetFrameRecorder(FrameRecorder recorder);

// Writes an 8-bit indexed PNG (colour type 3) with a 256-entry palette. False with a one-line
// message naming the file when it cannot be written.
SOM_EXPORT bool WriteIndexedPng(const std::string& path, const BYTE* pixels, ULONG width,
                                ULONG height, const RGB2* palette, std::string* error);

// An animated GIF written frame by frame, each frame with its own 256-entry colour map.
class SOM_EXPORT GifRecording {
  public:
    GifRecording() = default;
    ~GifRecording();
    GifRecording(const GifRecording&) = delete;
    GifRecording& operator=(const GifRecording&) = delete;

    // The logical screen takes the first frame's size; later frames must have the same size.
    bool Open(const std::string& path, ULONG width, ULONG height, std::string* error);
    bool AddFrame(const BYTE* pixels, const RGB2* palette, unsigned delayCentiseconds,
                  std::string* error);
    // Writes the trailer and renames the file into place; also done by the destructor, errors
    // then lost. Until then the animation is under a temporary name beside its own.
    bool Close(std::string* error);
    void Discard(); // closes and removes the unfinished file: nothing appears under its name

  private:
    void* file_ = nullptr;                         // the giflib file
    std::unique_ptr<ReplacementFile> replacement_; // what it is written to
    std::string path_;
    ULONG width_ = 0, height_ = 0;
};

enum class RecordingFormat { Png, Gif };

struct RecordingOptions {
    std::string directory; // must exist and be writable
    RecordingFormat format = RecordingFormat::Png;
    ULONG frames = 1;                  // frames to write, at least 1
    unsigned gifDelayCentiseconds = 4; // how long each GIF frame shows
    std::function<void()> onFinished;  // called on the blitting thread after the last frame or
                                       // on a failed write; the host then stops saving
};

struct RecordingStatus {
    bool active = false; // a recording was started and not stopped
    ULONG framesWritten = 0;
    bool finished = false; // all frames written, or a write failed
    bool failed = false;
    std::string error; // the failed write's message
};

// Records the next `frames` blits as DIR/frame-NNNNNN.png (NNNNNN from 000000) or DIR/frames.gif.
// Later blits are shown but not recorded. False with a one-line message when the options cannot be
// used (no such folder, frames 0); nothing is written then.
SOM_EXPORT bool StartRecording(const RecordingOptions& options, std::string* error);
SOM_EXPORT RecordingStatus QueryRecording();
// Waits until the recording finished or the time ran out; true when it finished.
SOM_EXPORT bool WaitForRecording(unsigned timeoutMilliseconds);
// Removes the recorder and closes the files; false with the message of a failed write.
SOM_EXPORT bool StopRecording(std::string* error);

// How many threads started with _beginthread are still running. None while saving means no frame
// can come any more: the module drew nothing of its own (a stub) or its drawing thread has ended.
SOM_EXPORT unsigned RunningModuleThreads();

// ---- Where blits go ----

// A 32-bit XRGB pixel surface, row 0 at the top.
struct BlitSurface {
    uint32_t* pixels = nullptr;
    LONG pitch = 0; // pixels per row
    LONG width = 0, height = 0;
};

// Sends DiveBlitImage's pixels to a caller's surface instead of the window at the blitter's screen
// position (tests and benchmarks). Lock gets the blitter's lScreenPosX, lScreenPosY, ulDstWidth,
// ulDstHeight and returns the surface to draw into (pixels null: draw nothing); Present follows
// every lock that gave pixels. Null removes it.
class SOM_EXPORT BlitTarget {
  public:
    virtual ~BlitTarget();
    virtual BlitSurface Lock(LONG screenX, LONG screenY, ULONG width, ULONG height) = 0;
    virtual void Present(const BlitSurface& surface) = 0;
};
SOM_EXPORT void SetBlitTarget(BlitTarget* target);

// ---- Effects that know where they drew ----

// A rectangle of an image buffer in its pixels: line 0 is the buffer's first line; right and
// bottom are exclusive.
struct ImageArea {
    ULONG left = 0, top = 0, right = 0, bottom = 0;
};

// Tells the blitter that since the buffer was last blitted the colours its pixels show changed
// only inside these areas (none: nowhere), so the next DiveBlitImage of it looks only there for
// what to show anew instead of comparing the whole image. Outside them a pixel may have taken
// another index of the same colour. Calls before one blit add up. Without a call the whole image
// is compared; so it is after a palette change, and when the instance's last blit was of
// another buffer or not shown in a window. Colours changed outside the areas may stay unshown.
SOM_EXPORT void NoteImageChanges(HDIVE instance, ULONG buffer, const ImageArea* areas, ULONG count);
// NoteImageChanges for an effect that knows the areas changed colour nearly all over, such as the
// tiles of points plotted and cleared: the next blit shows them anew as they are, without a look
// at what they held before. Calls before one blit add up; mixed with NoteImageChanges, the areas
// are looked at.
SOM_EXPORT void NoteExactImageChanges(HDIVE instance, ULONG buffer, const ImageArea* areas,
                                      ULONG count);

// ---- How the picture is shown on screen ----

// Off by default: each image pixel becomes an exact block of screen pixels (nearest pixel). On:
// the image is interpolated bilinearly, softer on large screens for low-resolution images. Only
// what is shown changes; recorded frames are the image buffer either way.
SOM_EXPORT void SetSmoothUpscale(bool smooth);

// Text over the picture on screen, drawn onto the window's pixels after every blit and never
// into the image buffer, so recordings never hold it. The frame rate (blits per second, updated
// twice a second) in the top-left corner while shown; a caption in the bottom-left corner for the
// given time (0 or an empty text takes it away).
SOM_EXPORT void SetFrameRateOverlay(bool shown);
SOM_EXPORT void ShowOverlayText(const std::string& text, unsigned milliseconds);

// ---- Proving the crash path ----

// From the accessNumber-th DiveBeginImageBufferAccess after this call on (1 = the next one), the
// address handed out is memory that cannot be written, so a renderer writing there faults.
// 0 switches it off.
SOM_EXPORT void SetFaultAfter(ULONG accessNumber);

// ---- Reproducible runs ----

// The value SeedTime() answers with; no value: the current time, as time() gives it.
SOM_EXPORT void SetSeed(std::optional<time_t> seed);

// ---- The millisecond timer device ----

// Whether DosOpen offers "TIMER0$" (default: yes, unless SOMNARA_NO_TIMER=1 is in the environment).
SOM_EXPORT void SetTimerDeviceAvailable(bool available);

} // namespace somnara::platform
