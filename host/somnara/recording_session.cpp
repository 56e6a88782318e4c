// One recording run of a module.
#include "recording_session.h"

namespace somnara::host {

// Starts the recorder, runs the module until the recorder has its frames or the run ends in
// another way, then stops the recorder and returns both results.
RecordingOutcome RecordFrames(Module& module, const OwnerWindow& owner,
                              const RecordingRequest& request) {
    RecordingOutcome outcome;
    platform::RecordingOptions recording;
    recording.directory = request.folder;
    recording.format = request.format;
    recording.frames = request.frames;
    recording.onFinished = [&owner] { owner.PostStop(); };
    // Returns before the fault is armed, so there is nothing to undo.
    if (!platform::StartRecording(recording, &outcome.error)) {
        outcome.written = false;
        return outcome;
    }
    platform::SetFaultAfter(request.faultAfter);
    RunLimits limits;
    limits.stopOnInput = false;
    limits.stallTimeout = request.stallTimeout;
    limits.frames = [] { return platform::QueryRecording().framesWritten; };
    outcome.run = RunSaving(module, owner, 0, limits);
    // Disarmed right after the run, so that a count not yet used up cannot strike later.
    platform::SetFaultAfter(0);
    outcome.written = platform::StopRecording(&outcome.error);
    return outcome;
}

} // namespace somnara::host
