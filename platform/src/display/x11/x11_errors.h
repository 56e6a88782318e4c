// Internal: Xlib's error handling for the connection of the foreign-window backend. Xlib's own
// handlers print several lines and end the process; ours note what went wrong instead, so that a
// destroyed window or a lost server becomes one line through the desktop-lost handler.
#pragma once

#include <X11/Xlib.h>

namespace somnara::platform::display {

// Installs the handlers for display (once per process; errors of other connections go to the
// handler that was there before). Call right after XOpenDisplay.
void WatchXErrors(Display* display);
// Stops watching display (before XCloseDisplay).
void UnwatchXErrors(Display* display);
// True once the connection to display's server was lost; no Xlib call on it may follow.
bool XConnectionLost(Display* display);
// The code of the latest protocol error on display since the last call, 0 when none came. Syncs
// first, so that errors of the requests made so far have arrived.
int TakeXError(Display* display);

} // namespace somnara::platform::display
