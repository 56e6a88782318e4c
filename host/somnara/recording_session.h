// One recording run: a module saving on the off-screen desktop while the frame recorder writes the
// first N frames it shows. Shared by record and demo.
#pragma once

#include <chrono>
#include <string>

#include "saving_session.h"
#include "somnara/video.h"

namespace somnara::host {

struct RecordingRequest {
    std::string folder; // exists and can be written
    platform::RecordingFormat format = platform::RecordingFormat::Png;
    ULONG frames = 1;
    std::chrono::milliseconds stallTimeout{20000}; // a module showing nothing for so long ends it
    ULONG faultAfter = 0;
};

struct RecordingOutcome {
    RunResult run;
    bool written = true; // every write succeeded
    std::string error;   // the failed write's message
};

// Starts the recorder, runs the module until its N-th frame is written (or it crashed, could not
// start, or showed nothing for the stall timeout), stops it and closes the files.
RecordingOutcome RecordFrames(Module& module, const OwnerWindow& owner,
                              const RecordingRequest& request);

} // namespace somnara::host
