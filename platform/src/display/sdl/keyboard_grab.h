// Internal: the X keyboard taken for one of our windows. Every key then reaches that window,
// whoever has the focus: when a saver's window closes, the window manager may give the focus to
// a window of its own for a moment, and a key pressed then would reach none of ours.
#pragma once

#include <SDL.h>

namespace somnara::platform::display {

class KeyboardGrab {
  public:
    // Takes the keyboard for the window, again if it was taken: SDL lets the whole client's
    // grab go whenever the focus of one of its windows changes. False while the server refuses
    // (the window is not mapped yet, or another client holds the keyboard) and on other window
    // systems.
    bool TakeFor(SDL_Window* window);
    // Gives the keyboard back; the server does so itself when the window goes.
    void Release();
    // The window was destroyed: its grab ended with it.
    void Forget() { window_ = nullptr; }
    SDL_Window* window() const { return window_; }

  private:
    SDL_Window* window_ = nullptr; // the window holding the keyboard
    void* display_ = nullptr;      // its X display
};

} // namespace somnara::platform::display
