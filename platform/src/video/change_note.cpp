// NoteImageChanges and NoteExactImageChanges: an effect telling the blitter where it drew, kept
// until the next blit.
#include "video/change_note.h"

#include <algorithm>

#include "video/dive_state.h"

namespace somnara::platform {
namespace {

// Collects the areas an effect reports as drawn into the instance's one pending note, which
// TakeChangeNote hands to the next blit and resets. Both sides hold the instance's mutex while
// they touch that note. Reports for an unknown instance or buffer are dropped.
void Note(HDIVE instance, ULONG buffer, const ImageArea* areas, ULONG count, bool exact) {
    auto dive = video::FindInstance(instance);
    if (!dive) return;
    auto image = video::FindBuffer(*dive, buffer);
    if (!image) return;
    std::lock_guard lock(dive->mutex);
    video::ChangeNote& note = dive->pendingNote;
    // Notes before one blit add up; one for another buffer starts afresh.
    if (!note.given || note.memory != image->memory) {
        note.areas.clear();
        // True is the neutral start for the AND below: a single inexact report makes the whole
        // note inexact.
        note.exact = true;
    }
    note.given = true;
    note.exact = note.exact && exact;
    note.memory = image->memory;
    for (ULONG i = 0; i < count; ++i) {
        const ImageArea& a = areas[i];
        // With width 320, left 300 and right 400 become 300 and 320; 330 and 400 both become 320,
        // an empty area that is skipped.
        const ImageArea clipped{std::min(a.left, image->width), std::min(a.top, image->height),
                                std::min(a.right, image->width), std::min(a.bottom, image->height)};
        if (clipped.left < clipped.right && clipped.top < clipped.bottom)
            note.areas.push_back(clipped);
    }
}

} // namespace

void NoteImageChanges(HDIVE instance, ULONG buffer, const ImageArea* areas, ULONG count) {
    Note(instance, buffer, areas, count, false);
}

void NoteExactImageChanges(HDIVE instance, ULONG buffer, const ImageArea* areas, ULONG count) {
    Note(instance, buffer, areas, count, true);
}

} // namespace somnara::platform

namespace somnara::platform::video {

void TakeChangeNote(DiveInstance& dive, const ImageBuffer& image, ChangeNote& note) {
    std::lock_guard lock(dive.mutex);
    ChangeNote& pending = dive.pendingNote;
    note.blit = ++dive.blits;
    note.memory = image.memory;
    // A note about other memory is not passed on, yet is still used up here.
    note.given = pending.given && pending.memory == image.memory;
    note.exact = note.given && pending.exact;
    // The swap leaves the caller's old areas in pending, hence the clear; note.areas counts only
    // when note.given is true.
    note.areas.swap(pending.areas); // both keep their capacity
    pending.areas.clear();
    pending.given = false;
}

} // namespace somnara::platform::video
