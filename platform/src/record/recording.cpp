// A recording session: the next N blits written as numbered PNGs or one animated GIF, and the host
// told when the last one is written (or a write failed) so it can stop saving.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "somnara/video.h"

namespace somnara::platform {

namespace {

// State of one session, guarded by mutex_: frames come in on the blitting thread while the host
// asks, waits or stops from others. Once finished_ is set it stays set, and no further frame is
// written.
class Recording {
  public:
    explicit Recording(RecordingOptions options) : options_(std::move(options)) {}

    void OnFrame(const RecordedFrame& frame) {
        bool justFinished = false;
        {
            // Held while the frame is encoded and written, so frames from several threads go out
            // one at a time and Status waits for a write in progress.
            std::lock_guard lock(mutex_);
            if (finished_) return; // shown, but past the frames asked for
            std::string error;
            // A failed write ends the session and is not counted: if the second of three frames
            // fails, framesWritten_ stays 1.
            if (!Write(frame, error)) {
                failed_ = true;
                error_ = error;
                finished_ = true;
            } else if (++framesWritten_ == options_.frames) {
                finished_ = true;
                // Closed with the last frame, so the animation is complete before waiters and
                // onFinished hear of it. For PNGs nothing is open and Close returns true.
                if (!gif_.Close(&error)) {
                    failed_ = true;
                    error_ = error;
                }
            }
            justFinished = finished_;
        }
        // Done after mutex_ is released, so onFinished may call the status or stop functions
        // without deadlock. Later frames return early above, so the callback runs at most once.
        if (justFinished) {
            changed_.notify_all();
            if (options_.onFinished) options_.onFinished();
        }
    }

    RecordingStatus Status() {
        std::lock_guard lock(mutex_);
        return RecordingStatus{true, framesWritten_, finished_, failed_, error_};
    }

    // Returns at once if the session has already finished, and false if the time runs out first.
    // True also covers a failed recording; Status tells the two apart.
    bool Wait(unsigned timeoutMilliseconds) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds),
                                 [this] { return finished_; });
    }

    // Closes what is still open; the message of the first failure, if any.
    bool Finish(std::string* error) {
        std::lock_guard lock(mutex_);
        std::string closeError;
        if (failed_)
            gif_.Discard(); // a failed recording leaves no animation behind
        else if (!gif_.Close(&closeError)) {
            failed_ = true;
            error_ = closeError;
        }
        // A frame already on its way when the recorder was removed may still arrive after this;
        // OnFrame then turns it away.
        finished_ = true;
        // Stopping early is no failure: 3 frames of 10 leave a valid three-frame animation and
        // return true.
        if (failed_ && error) *error = error_;
        return !failed_;
    }

  private:
    bool Write(const RecordedFrame& frame, std::string& error) {
        if (options_.format == RecordingFormat::Png) {
            char name[32];
            // Numbered by frames written, not by frame.number, so names start at frame-000000.png
            // and have no gaps.
            std::snprintf(name, sizeof name, "/frame-%06u.png", framesWritten_);
            return WriteIndexedPng(options_.directory + name, frame.pixels, frame.width,
                                   frame.height, frame.palette, &error);
        }
        // The GIF is opened only now because its size comes from the first frame.
        if (framesWritten_ == 0) {
            if (!gif_.Open(options_.directory + "/frames.gif", frame.width, frame.height, &error))
                return false;
            gifWidth_ = frame.width;
            gifHeight_ = frame.height;
        } else if (frame.width != gifWidth_ || frame.height != gifHeight_) {
            // AddFrame is not told the frame's size and would read the rows at the wrong width, so
            // a change of size ends the recording.
            error = options_.directory + "/frames.gif: frame " + std::to_string(framesWritten_) +
                    " is " + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                    ", the animation " + std::to_string(gifWidth_) + "x" +
                    std::to_string(gifHeight_);
            return false;
        }
        return gif_.AddFrame(frame.pixels, frame.palette, options_.gifDelayCentiseconds, &error);
    }

    RecordingOptions options_;
    std::mutex mutex_;
    std::condition_variable changed_;
    GifRecording gif_;
    ULONG gifWidth_ = 0, gifHeight_ = 0;
    ULONG framesWritten_ = 0;
    bool finished_ = false, failed_ = false;
    std::string error_;
};

// Guards session only. StartRecording takes the recorder's lock while holding it, so nothing may
// take the two in the opposite order.
std::mutex sessionMutex;
std::shared_ptr<Recording> session;

// Hands out a shared reference, so a caller can wait without sessionMutex and the object outlives
// a StopRecording meanwhile.
std::shared_ptr<Recording> Current() {
    std::lock_guard lock(sessionMutex);
    return session;
}

} // namespace

bool StartRecording(const RecordingOptions& options, std::string* error) {
    auto fail = [error](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    // The count is compared after being raised, so the first frame would already be past a target
    // of 0.
    if (options.frames == 0) return fail("recording: the number of frames must be at least 1");
    struct stat info {};
    if (options.directory.empty() || stat(options.directory.c_str(), &info) != 0 ||
        !S_ISDIR(info.st_mode))
        return fail(options.directory + ": no such folder to record into");
    if (access(options.directory.c_str(), W_OK | X_OK) != 0)
        return fail(options.directory + ": the folder cannot be written (" + std::strerror(errno) +
                    ")");
    std::lock_guard lock(sessionMutex);
    // A finished session still counts as running until StopRecording takes it away.
    if (session) return fail("recording: a recording is already running");
    session = std::make_shared<Recording>(options);
    // Weak, so the recorder does not keep the session alive; a call that comes after its release
    // does nothing.
    std::weak_ptr<Recording> target = session;
    SetFrameRecorder([target](const RecordedFrame& frame) {
        if (auto recording = target.lock()) recording->OnFrame(frame);
    });
    return true;
}

RecordingStatus QueryRecording() {
    auto recording = Current();
    return recording ? recording->Status() : RecordingStatus{};
}

bool WaitForRecording(unsigned timeoutMilliseconds) {
    auto recording = Current();
    return recording && recording->Wait(timeoutMilliseconds);
}

bool StopRecording(std::string* error) {
    std::shared_ptr<Recording> recording;
    {
        std::lock_guard lock(sessionMutex);
        recording = std::move(session);
        session.reset();
    }
    SetFrameRecorder({});
    // Finish runs outside sessionMutex, so closing the file does not hold up other callers. With
    // no session there is nothing to fail, and the result is true.
    return !recording || recording->Finish(error);
}

} // namespace somnara::platform
