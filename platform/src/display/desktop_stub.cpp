/*
 * Answers desktop queries from constants: an off-screen 1024x768 desktop of depth 32, refreshed 60
 * times a second.
 */
#include "display/desktop.h"
namespace somnara::platform::display {
DesktopSizeL DesktopSize() {
    return {1024, 768};
}
void DesktopSize(LONG& cx, LONG& cy) {
    DesktopSizeL s = DesktopSize();
    cx = s.cx;
    cy = s.cy;
}
int DesktopDepth() {
    return 32;
}
bool IsOffscreen() {
    return true;
}
int RefreshRate() {
    return 60;
}
} // namespace somnara::platform::display
