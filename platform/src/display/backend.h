// Internal: the one contract between the display thread and a display backend. Each kind of
// desktop has a backend in a folder of its own (sdl/, x11/, wayland/, offscreen/), chosen from the
// table in backend_table.h. Every call is made on the display thread, with no window-system lock
// held.
//
// The display thread's loop, round by round: Dispatch takes the events waiting; when something
// is to be shown and FrameWanted says the backend wants a frame, Present shows each changed
// window (and the blitters waiting for that frame go on); then the loop sleeps in one poll on
// the backend's Descriptors and the other threads' wake-up until the earliest of Dispatch's and
// NextFrameDue's deadlines. A backend paced by a clock answers FrameWanted from it; one paced by
// its compositor answers it from the frame callbacks that Dispatch took.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/surface_store.h"
#include "input/input_event.h"
#include "os2/types.h"

namespace somnara::platform::display {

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
    bool holdsKeyboard = false; // every key of the display goes to it (HoldKeyboard)
    std::string title;
    std::shared_ptr<WindowSurface> surface;
};

// Where a backend's input goes.
class InputSink {
  public:
    virtual ~InputSink() = default;
    // Input for a window drawn by Dear ImGui (imgui_host.h), as it arrives. When top is hosted,
    // hands the event to the window's input taker and returns true; false leaves the input to the
    // calls below. A press (a key or a button going down, or a key repeating) is a person's input.
    virtual bool HostedInput(HWND top, const input::InputEvent& event) = 0;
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
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::time_point kNever = Clock::time_point::max();

    virtual ~Backend() = default;
    virtual DesktopInfo Desktop() const = 0;
    // True when nothing is shown: the blitters pace themselves and no frame is ever wanted.
    virtual bool Offscreen() const = 0;
    // Brings the backend's windows in line with the window system's (topmost first).
    virtual void Sync(const std::vector<TopLevelView>& windows) = 0;
    // Shows the window's surface as it stands now. The blitters waiting for this frame go on
    // as it returns: a buffer they write next (direct_frames.h) must be free by then.
    virtual void Present(const TopLevelView& window) = 0;

    // The descriptors whose input the loop waits for (the display connection); may be none.
    virtual std::vector<int> Descriptors() = 0;
    // True when the window system's events can wait for the next frame that is due: while one is
    // expected, the loop then sleeps until it, not waking for each event as it comes (such as
    // the server's word, just after a frame, that it read it).
    virtual bool EventsWaitForFrame() const { return false; }
    // Hands every event waiting to the sink, without blocking; called after Present in each
    // round, since showing may read events. Returns when the loop must come round again though
    // no descriptor becomes readable (in a frame, when no descriptor shows the window system's
    // events; now, when an event such as a frame callback just made a frame wanted), else kNever.
    virtual Clock::time_point Dispatch(InputSink& sink) = 0;
    // Whether the backend wants the next frame now; true takes that frame's turn.
    virtual bool FrameWanted(Clock::time_point now) = 0;
    // When FrameWanted turns true by the backend's clock; kNever when only an event can make it
    // so (a compositor's frame callback) or nothing is ever shown.
    virtual Clock::time_point NextFrameDue() const = 0;
};

} // namespace somnara::platform::display
