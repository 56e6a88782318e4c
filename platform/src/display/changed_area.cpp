// The changed parts of a surface.
#include "display/changed_area.h"

namespace somnara::platform::display {

void ChangedArea::Add(const PixelRect& rect) {
    if (whole_ || rect.cx <= 0 || rect.cy <= 0) return;
    if (rects_.size() == kMaxRects) {
        AddWhole();
        return;
    }
    rects_.push_back(rect);
}

} // namespace somnara::platform::display
