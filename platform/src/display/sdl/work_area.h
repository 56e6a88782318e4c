// Internal: keeping a managed window (a frame or a dialog) inside the screen's work area, the
// part that panels and docks leave free, with the frame the window manager draws around it.
#pragma once

#include <SDL.h>

namespace somnara::platform::display {

// Moves and if need be shrinks the window so that it and its frame lie inside the work area of
// its monitor. The window manager tells the frame's size a little after the window is shown, so
// this is called again frame by frame; it returns true once the frame is known (or after enough
// tries that there is none), when calls may stop. tries counts the calls since the window was
// placed.
bool FitInWorkArea(SDL_Window* window, int tries);

} // namespace somnara::platform::display
