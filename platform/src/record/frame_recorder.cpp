// The frame recorder the host sets, called by every DiveBlitImage.
#include "record/frame_recorder.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace somnara::platform {

namespace {

std::mutex recorderMutex;
std::shared_ptr<const FrameRecorder> recorder;
std::atomic<bool> recorderSet{false}; // relaxed: the blits' quick test; the mutex orders the rest
uint64_t framesHanded = 0;

} // namespace

void SetFrameRecorder(FrameRecorder newRecorder) {
    std::lock_guard lock(recorderMutex);
    recorder =
        newRecorder ? std::make_shared<const FrameRecorder>(std::move(newRecorder)) : nullptr;
    framesHanded = 0;
    recorderSet.store(recorder != nullptr, std::memory_order_relaxed);
}

namespace record {

bool RecorderSet() {
    return recorderSet.load(std::memory_order_relaxed);
}

void HandToRecorder(RecordedFrame frame) {
    std::shared_ptr<const FrameRecorder> current;
    {
        std::lock_guard lock(recorderMutex);
        current = recorder;
        frame.number = framesHanded++;
    }
    // Called without the lock, so a recorder may remove or replace itself.
    if (current) (*current)(frame);
}

} // namespace record

} // namespace somnara::platform
