// Internal: the desktop as a picture, composed from the showing top-level windows into a buffer of
// the desktop's size, and the usual case's shortcut (a saver's window alone over the desktop,
// where only what changed is copied). The foreign-window backend composes the same way; both are
// the composition every backend needs and belong in one shared place.
#pragma once

#include <cstdint>
#include <vector>

#include "display/backend.h"
#include "display/changed_area.h"

namespace somnara::platform::display {

// A picture to compose into: width x height XRGB pixels, pitch pixels per row, row 0 at the top.
struct PictureTarget {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
};

// The showing windows (views, topmost first), bottom first, from the lowest that covers the whole
// picture (over black when none does). Takes every surface's changes: all of it is copied.
void ComposeDesktop(const std::vector<TopLevelView>& views, const PictureTarget& target);

// When window is the topmost showing one and exactly covers the picture, and its surface says what
// changed: copies the parts changed since the last call, and those of extra (what the picture
// lacks from earlier frames, perhaps all of it), and returns true with the frame's changes in
// changed. False when the picture is to be composed whole.
bool CopyChangedParts(const std::vector<TopLevelView>& views, const TopLevelView& window,
                      const ChangedArea& extra, const PictureTarget& target,
                      std::vector<PixelRect>& changed);

} // namespace somnara::platform::display
