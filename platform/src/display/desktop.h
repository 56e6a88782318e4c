// Internal: the desktop the window system lives on, as the display reports it. The first query
// starts the display (on screen or off screen, as configured or detected).
#pragma once

#include <string>

#include "os2/types.h"

namespace somnara::platform::display {

struct DesktopSizeL {
    LONG cx = 0;
    LONG cy = 0;
};

// The desktop's size in pixels (SV_CXSCREEN / SV_CYSCREEN).
DesktopSizeL DesktopSize();
void DesktopSize(LONG& cx, LONG& cy);
// The desktop's colour depth in bits per pixel (DiveQueryCaps).
int DesktopDepth();
// True when the desktop is the off-screen one (no real display, or headless asked for).
bool IsOffscreen();
// The display's refresh rate in Hz (60 when unknown; off screen: 60, never waited for).
int RefreshRate();

// Display thread: the desktop took a new size (the window we draw in was resized). Top-level
// windows that covered the old desktop are made to cover the new one.
void ResizeDesktop(LONG cx, LONG cy);
// Display thread: the desktop went away (the window we draw in was destroyed, the connection to
// its server lost); why is one line. Tells the host's desktop-lost handler, once.
void ReportDesktopLost(const std::string& why);

} // namespace somnara::platform::display
