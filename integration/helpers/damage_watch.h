// The common part of the tools that watch one X window's Damage reports for some seconds
// (damage-count, xshm-damage-share): their two arguments WINDOW SECONDS, the display, and the loop
// that reads the reports until the time is up. A frame drawn by several requests (an image put
// in strips) reaches them as a burst of reports; reports closer together than 2 ms are one frame.
#pragma once

#include <X11/Xlib.h>

#include <X11/extensions/Xdamage.h> // needs Xlib first

#include <functional>

struct DamageWatch {
    Display* display;
    Window window;
    double seconds;
    int eventBase; // the Damage extension's first event
};

// Reads `TOOL WINDOW SECONDS` and opens the display; on bad input or without the Damage
// extension, one line and the usage on standard error, and status 2.
DamageWatch OpenDamageWatch(int argc, char** argv, const char* tool);

// Reads the window's reports until the seconds have passed, each passed to onReport, and returns
// the frames they make.
long WatchDamage(const DamageWatch& watch,
                 const std::function<void(const XDamageNotifyEvent&)>& onReport);
