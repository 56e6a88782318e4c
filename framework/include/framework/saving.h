// Starting and stopping saving, and the pieces every effect's render thread is made of.
//
// An effect's thread body follows one skeleton:
//
//   void FluidRenderThread(void*) {
//       CrashGuard guard;                       // first action: the crash handler
//       ... buffers from guard.Allocate; on failure: return (the guard unregisters, the thread
//       ends) srandom(SeedTime()); build tables; set the palette while (!StopRequested()) {
//           BYTE* image = BeginFrame();
//           ... draw imageWidth x imageHeight bytes at image
//           PresentFrame();                      // end access, blit, count the frame
//           YieldAfterFrame();                   // DosSleep(1) with lowerCpuLoad, else 0
//       }
//   }                                            // guard: unregister, free; the thread then ends
#pragma once

#include <cstddef>
#include <new>

#include "framework/module.h"
#include "somnara/video.h"

namespace somnara::framework {

void BeginSaving(); // the start of saving (image size, video, window, threads); beeps on failure
void EndSaving();   // the stop: threads first, then the output; nothing when not saving

// Registers the crash handler for the calling thread for its lifetime, and owns the memory the
// thread needs for its whole run: a crash ends the thread without unwinding its stack, so what the
// stack owned would be lost.
class CrashGuard {
  public:
    CrashGuard();
    ~CrashGuard();
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;

    // count value-initialised objects, freed when the guard ends or, after a crash, when saving
    // stops; null when the memory cannot be had.
    template <class T> T* Allocate(size_t count = 1) {
        T* memory = new (std::nothrow) T[count]();
        if (memory && !Keep(memory, [](void* kept) { delete[] static_cast<T*>(kept); })) {
            delete[] memory;
            return nullptr;
        }
        return memory;
    }

  private:
    static bool Keep(void* memory, void (*release)(void*)) noexcept;
    EXCEPTIONREGISTRATIONRECORD record_;
};

bool StopRequested();
BYTE* BeginFrame();  // DiveBeginImageBufferAccess: the image buffer's address
void PresentFrame(); // DiveEndImageBufferAccess, DiveBlitImage, frameCounter + 1
// NoteImageChanges for the image buffer: this frame (and any not shown since the last blit)
// changed only these areas.
void NoteDrawnAreas(const platform::ImageArea* areas, ULONG count);
// NoteExactImageChanges for the image buffer: the colours changed nearly all over these areas.
void NoteChangedAreas(const platform::ImageArea* areas, ULONG count);
void YieldAfterFrame(); // DosSleep(1) when the module's lowerCpuLoad flag is set, else DosSleep(0)
ULONG SetPalette(ULONG first, ULONG count, const RGB2* entries); // DiveSetSourcePalette

} // namespace somnara::framework
