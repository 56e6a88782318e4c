// Placeholder hooks until the display thread lands.
#include "display/display_link.h"
namespace somnara::platform::display {
void TopLevelsChanged() {}
void SurfaceChanged(HWND) {}
} // namespace somnara::platform::display
