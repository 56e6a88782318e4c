// Internal: turns a backend's input into posted messages for the windows' threads (WM_CHAR,
// WM_BUTTONnDOWN/UP, WM_MOUSEMOVE, WM_CLOSE) and window-manager placement into window positions,
// and notes the input a screen saver ends on.
#pragma once

#include <cstdint>

#include "display/backend.h"

namespace somnara::platform::display {

class InputRouter final : public InputSink {
  public:
    bool HostedInput(HWND top, const input::InputEvent& event) override;
    void Key(HWND top, USHORT virtualKey, USHORT character, bool alt, bool down,
             bool repeat) override;
    void Mouse(HWND top, int x, int yFromTop, int button, bool down) override;
    void Placed(HWND top, LONG x, LONG y, LONG cx, LONG cy) override;
    void Minimized(HWND top, bool minimized) override;
    void CloseAsked(HWND top) override;
    void DesktopResized(LONG cx, LONG cy) override;

  private:
    uint64_t clears_ = 0;
    bool restKnown_ = false; // where the pointer first rested; moving off it counts as input
    int restX_ = 0, restY_ = 0;
};

// Pixels the pointer may drift before the move counts as a person's.
inline constexpr int kMouseSlack = 4;

} // namespace somnara::platform::display
