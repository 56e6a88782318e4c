// Internal: no mouse pointer over a saver's window, while dialogs keep theirs. The pointer is a
// property of each X window, so the saver's window gets a blank one of its own; SDL's cursor
// calls set every window's, so it is given again after them.
#pragma once

#include <SDL.h>

namespace somnara::platform::display {

class SaverPointer {
  public:
    // Hides the pointer over the window; on window systems other than X11 it stays.
    void HideOver(SDL_Window* window);
    // Frees the blank cursor; call before SDL closes the display.
    void Release();

  private:
    void* display_ = nullptr; // the X display the blank cursor belongs to
    unsigned long blank_ = 0; // its X cursor, made once
};

} // namespace somnara::platform::display
