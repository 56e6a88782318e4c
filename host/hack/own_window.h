// The window of its own a screen-saver program draws in with -window: an ordinary top-level X
// window the window manager frames, of a moderate size, that the foreign-window desktop then
// draws into like any window it is given. A key pressed in it or its close box ends the run; the
// pointer is hidden over it.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <thread>

namespace somnara::host {

class OwnWindow {
  public:
    // Opens $DISPLAY and maps the window. Throws HostError(2) when there is no display.
    explicit OwnWindow(const std::string& title);
    // Stops watching, then destroys the window. The display must be shut down before, so that
    // the desktop does not take the window's end for a loss.
    ~OwnWindow();
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;

    unsigned long id() const { return window_; }
    void SetTitle(const std::string& title);
    // Calls ended (on a thread of its own) when a key is pressed in the window or it is closed.
    void WatchForEnd(std::function<void()> ended);

  private:
    void HidePointer();
    void WaitUntilMapped();
    void Watch();

    Display* display_ = nullptr;
    Window window_ = 0;
    Atom deleteWindow_ = 0;
    std::function<void()> ended_;
    int wake_[2] = {-1, -1}; // written to end the watching thread
    std::thread watcher_;
};

} // namespace somnara::host
