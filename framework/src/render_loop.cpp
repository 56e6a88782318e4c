// The pieces of the frame loop every effect's render thread is made of.
#include "crash_handler.h"
#include "framework/saving.h"

namespace somnara::framework {

CrashGuard::CrashGuard() : record_{nullptr, CrashHandler} {
    DosSetExceptionHandler(&record_);
}

CrashGuard::~CrashGuard() {
    DosUnsetExceptionHandler(&record_);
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

void YieldAfterFrame() {
    DosSleep(RecordFlag(kModule.lowerCpuLoadOffset) != 0 ? 1 : 0);
}

ULONG SetPalette(ULONG first, ULONG count, const RGB2* entries) {
    return DiveSetSourcePalette(State().diveInstance, first, count,
                                reinterpret_cast<PBYTE>(const_cast<RGB2*>(entries)));
}

} // namespace somnara::framework
