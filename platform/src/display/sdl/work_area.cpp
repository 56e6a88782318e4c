// A managed window inside the work area, frame included.
#include "display/sdl/work_area.h"

#include <algorithm>

namespace somnara::platform::display {
namespace {

// Frames of a second or two at the display's rate: long enough for any window manager to have
// framed a window it manages.
constexpr int kTriesForAFrame = 120;

} // namespace

bool FitInWorkArea(SDL_Window* window, int tries) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    const bool framed = top + left + bottom + right > 0;
    SDL_Rect area;
    const int monitor = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (SDL_GetDisplayUsableBounds(monitor, &area) != 0) return true; // no work area to keep to
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    const int fitW = std::clamp(w, 1, std::max(1, area.w - left - right));
    const int fitH = std::clamp(h, 1, std::max(1, area.h - top - bottom));
    const int fitX =
        std::clamp(x, area.x + left, std::max(area.x + left, area.x + area.w - right - fitW));
    const int fitY =
        std::clamp(y, area.y + top, std::max(area.y + top, area.y + area.h - bottom - fitH));
    if (fitW != w || fitH != h) SDL_SetWindowSize(window, fitW, fitH);
    if (fitX != x || fitY != y) SDL_SetWindowPosition(window, fitX, fitY);
    return framed || tries >= kTriesForAFrame;
}

} // namespace somnara::platform::display
