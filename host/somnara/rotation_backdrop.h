// A window of the host's that lies under the modules' windows for a whole rotation on screen
// (cycle, demo). Between one module's stop and the next one's window the desktop would otherwise
// have no window of ours: the window manager gives the focus elsewhere, and a key pressed then is
// lost. With the backdrop there, the focus falls to it, and a key or click waits in the host's
// queue for the next turn, which acts on it as on any other.
#pragma once

#include "os2/all.h"

namespace somnara::host {

class RotationBackdrop {
  public:
    // A black window covering the desktop; none on the off-screen desktop, where nobody types.
    explicit RotationBackdrop(HAB anchorBlock);
    ~RotationBackdrop();
    RotationBackdrop(const RotationBackdrop&) = delete;
    RotationBackdrop& operator=(const RotationBackdrop&) = delete;

  private:
    HWND window_ = 0;
};

} // namespace somnara::host
