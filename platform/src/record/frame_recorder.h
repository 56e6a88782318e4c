// Internal: the hand-off of every blitted frame to the host's recorder.
#pragma once

#include "somnara/video.h"

namespace somnara::platform::record {

bool RecorderSet();
// Calls the recorder on the calling thread and returns when it is done; numbers the frame.
void HandToRecorder(RecordedFrame frame);

} // namespace somnara::platform::record
