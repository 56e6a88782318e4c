// Internal: the one contract between the display thread and a display backend. Four backends keep
// it: SDL on a real display (sdl_backend.cpp), an X window another program made
// (x11_window_backend.cpp), layer surfaces on a Wayland compositor's outputs (wayland/) and the
// off-screen desktop (offscreen_backend.cpp).
// Every call is made on the display thread, with no window-system lock held.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/surface_store.h"
#include "os2/types.h"

namespace somnara::platform::display {

// Which desktop to open: the off-screen one, a real display through SDL (room is kept for one
// desktop per monitor), or an X window another program hands us (screen-saver daemons and
// lockers pass its id).
struct DesktopTarget {
    bool offscreen = true;
    LONG width = 1024, height = 768;   // off-screen size
    int depth = 32;                    // off-screen colour depth
    int monitor = 0;                   // on screen: the monitor that is the desktop
    bool foreignWindow = false;        // draw into an X window of another program
    unsigned long foreignWindowId = 0; // its id; 0: the root window of $DISPLAY
    bool layer = false;                // Wayland layer surfaces, one per output
    std::string outputName{};          // with layer: only this output; empty: every output
};

struct DesktopInfo {
    LONG cx = 0, cy = 0;
    int depth = 32;
    int refreshHz = 60;
};

// A top-level window as the display shows it. Desktop coordinates, origin bottom left.
struct TopLevelView {
    HWND hwnd = 0;
    LONG x = 0, y = 0, cx = 0, cy = 0;
    bool showing = false;
    bool managed = false; // a frame or a dialog: an ordinary window the window manager decorates
    bool hosted = false;  // drawn by Dear ImGui on the display thread
    std::string title;
    std::shared_ptr<WindowSurface> surface;
};

// Where a backend's input goes.
class InputSink {
  public:
    virtual ~InputSink() = default;
    // Input for a window drawn by Dear ImGui. When top is hosted, runs feed with the window's ImGui
    // context current (feed hands the input to ImGui) and returns true; false leaves the input to
    // the calls below. A press (a key or a button going down) is a person's input.
    virtual bool HostedInput(HWND top, bool press, const std::function<void()>& feed) = 0;
    // A key in the window system's terms: its virtual key (VK_*, 0 for none) and character (0 for
    // none), with Alt held or not.
    virtual void Key(HWND top, USHORT virtualKey, USHORT character, bool alt, bool down,
                     bool repeat) = 0;
    // Mouse positions are pixels from the window's top-left corner; button 0 is motion only.
    virtual void Mouse(HWND top, int x, int yFromTop, int button, bool down) = 0;
    // The window manager moved, sized, minimised, restored or closed the window.
    virtual void Placed(HWND top, LONG x, LONG y, LONG cx, LONG cy) = 0;
    virtual void Minimized(HWND top, bool minimized) = 0;
    virtual void CloseAsked(HWND top) = 0;
    // The desktop took a new size (the window we draw in was resized).
    virtual void DesktopResized(LONG cx, LONG cy) = 0;
};

class Backend {
  public:
    virtual ~Backend() = default;
    virtual DesktopInfo Desktop() const = 0;
    virtual bool Offscreen() const = 0;
    // Brings the backend's windows in line with the window system's (topmost first).
    virtual void Sync(const std::vector<TopLevelView>& windows) = 0;
    // Shows the window's surface as it stands now.
    virtual void Present(const TopLevelView& window) = 0;
    // False while the backend cannot show a new frame (a compositor that paces the frames has not
    // asked for the next): nothing is presented and the blitters keep waiting.
    virtual bool WantsFrame() const { return true; }
    // Waits up to timeoutMs for events and hands each one to the sink.
    virtual void Pump(int timeoutMs, InputSink& sink) = 0;
    // Dear ImGui is about to start a frame of a hosted window, whose context is current: a kind
    // whose windows take input brings ImGui's view of that input up to date here.
    virtual void StartHostedFrame(HWND hwnd) = 0;
    // The hosted window's ImGui context is about to be destroyed (it is current): drop what
    // StartHostedFrame set up in it.
    virtual void EndHosted(HWND hwnd) = 0;
};

std::unique_ptr<Backend> OpenOffscreenBackend(const DesktopTarget& target);
// Null, with the reason in *error, when the display cannot be opened.
std::unique_ptr<Backend> OpenSdlBackend(const DesktopTarget& target, std::string* error);
std::unique_ptr<Backend> OpenX11WindowBackend(const DesktopTarget& target, std::string* error);
// *request is set when the reason lies in what was asked for (no layer shell, no such output).
std::unique_ptr<Backend> OpenWaylandBackend(const DesktopTarget& target, std::string* error,
                                            bool* request);

} // namespace somnara::platform::display
