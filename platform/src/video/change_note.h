// Internal: what an effect said about where it drew in an image buffer since the buffer was last
// blitted, handed to the change tracker with the blit it goes with.
#pragma once

#include <cstdint>
#include <vector>

#include "os2/types.h"
#include "somnara/video.h"

namespace somnara::platform::video {

struct DiveInstance;
struct ImageBuffer;

struct ChangeNote {
    uint64_t blit = 0;            // the instance's blits counted from 1: the one this note is for
    const BYTE* memory = nullptr; // the image buffer the areas lie in
    bool given = false;           // false: nothing was said, so anything may have changed
    bool exact = false;           // said only by NoteExactImageChanges: shown without a look
    std::vector<ImageArea> areas; // image pixels, clipped to the buffer
};

// Counts a blit of the buffer and moves into note what was said for it (under the instance's
// lock); a note given for another buffer is dropped.
void TakeChangeNote(DiveInstance& dive, const ImageBuffer& image, ChangeNote& note);

} // namespace somnara::platform::video
