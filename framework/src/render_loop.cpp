// The pieces of the frame loop every effect's render thread is made of, and the memory its crash
// guard keeps for it.
#include <mutex>
#include <vector>

#include "crash_handler.h"
#include "framework/saving.h"
#include "saving.h"

namespace somnara::framework {

namespace {

struct KeptMemory {
    void* memory;
    void (*release)(void*);
};

// What the render thread allocated through its guard. Freed by the guard, or by the stop once the
// thread has ended (crashed), so the lock is never contended.
std::mutex keptMutex;
std::vector<KeptMemory> kept;

} // namespace

CrashGuard::CrashGuard() : record_{nullptr, CrashHandler} {
    DosSetExceptionHandler(&record_);
}

CrashGuard::~CrashGuard() {
    DosUnsetExceptionHandler(&record_);
    ReleaseRenderMemory();
}

bool CrashGuard::Keep(void* memory, void (*release)(void*)) noexcept {
    try {
        std::lock_guard lock(keptMutex);
        kept.push_back({memory, release});
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void ReleaseRenderMemory() {
    std::vector<KeptMemory> released;
    {
        std::lock_guard lock(keptMutex);
        released.swap(kept);
    }
    for (const KeptMemory& entry : released)
        entry.release(entry.memory);
}

bool StopRequested() {
    return State().stopFlag.load(std::memory_order_relaxed) != 0;
}

BYTE* BeginFrame() {
    const ModuleState& state = State();
    PBYTE address = nullptr;
    ULONG lineBytes = 0, lines = 0; // the image is written as if lines were imageWidth long
    DiveBeginImageBufferAccess(state.diveInstance, state.imageBuffer, &address, &lineBytes, &lines);
    return address;
}

void PresentFrame() {
    ModuleState& state = State();
    DiveEndImageBufferAccess(state.diveInstance, state.imageBuffer);
    DiveBlitImage(state.diveInstance, state.imageBuffer, DIVE_BUFFER_SCREEN);
    // Only this thread writes the counter; the watchdog compares it for equality.
    state.frameCounter.store(state.frameCounter.load(std::memory_order_relaxed) + 1,
                             std::memory_order_relaxed);
}

void NoteDrawnAreas(const platform::ImageArea* areas, ULONG count) {
    const ModuleState& state = State();
    platform::NoteImageChanges(state.diveInstance, state.imageBuffer, areas, count);
}

void NoteChangedAreas(const platform::ImageArea* areas, ULONG count) {
    const ModuleState& state = State();
    platform::NoteExactImageChanges(state.diveInstance, state.imageBuffer, areas, count);
}

void YieldAfterFrame() {
    DosSleep(RecordFlag(kModule.lowerCpuLoadOffset) != 0 ? 1 : 0);
}

ULONG SetPalette(ULONG first, ULONG count, const RGB2* entries) {
    return DiveSetSourcePalette(State().diveInstance, first, count,
                                reinterpret_cast<PBYTE>(const_cast<RGB2*>(entries)));
}

} // namespace somnara::framework
