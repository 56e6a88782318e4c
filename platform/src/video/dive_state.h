// Internal: the video-blit library's instances and their image buffers, palettes and blitters.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "display/blit_place.h"
#include "os2/dive.h"
#include "video/blit_kernel.h"
#include "video/change_note.h"
#include "video/change_tracker.h"

namespace somnara::platform::video {

struct ImageBuffer {
    ULONG width = 0, height = 0, lineBytes = 0;
    BYTE* memory = nullptr;
    bool ownsMemory = false;
    // Memory that cannot be written, of the buffer's size, handed out once the fault was asked for.
    void* readOnly = nullptr;
    size_t readOnlySize = 0;

    ImageBuffer() = default;
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;
    ~ImageBuffer();
};

struct DiveInstance {
    std::mutex mutex; // the window's thread sets the blitter while the render thread blits
    RGB2 palette[256] = {};
    BlitPalette blitPalette;
    bool blitterSet = false; // false: blits draw nothing
    LONG screenX = 0, screenY = 0;
    BlitGeometry geometry;
    display::BlitPlace place; // the blitter's window, resolved at set-up and on layout changes
    std::map<ULONG, std::shared_ptr<ImageBuffer>> buffers;
    ULONG nextBuffer = 1;    // 0 is DIVE_BUFFER_SCREEN
    uint64_t blits = 0;      // DiveBlitImage calls so far
    ChangeNote pendingNote;  // what the effect said about its next blit
    std::mutex changesMutex; // guards changes and overlayShown, held across a blit into a window
    ChangeTracker changes;
    bool overlayShown = false; // the last frame drawn into the window had text over it
};

// Handles are never reused within a process, so a stale handle finds nothing.
HDIVE AddInstance();
std::shared_ptr<DiveInstance> FindInstance(HDIVE handle);
bool RemoveInstance(HDIVE handle);

std::shared_ptr<ImageBuffer> FindBuffer(DiveInstance& instance, ULONG buffer);

} // namespace somnara::platform::video
