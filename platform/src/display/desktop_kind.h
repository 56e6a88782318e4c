// Internal: which desktop the window system lives on, as one value carrying its target. It is
// resolved once, from the host's DisplayOptions and the environment, before any backend is
// opened; the backend table (backend_table.h) turns it into a backend.
#pragma once

#include <string>
#include <variant>

#include "os2/types.h"
#include "somnara/display.h"

namespace somnara::platform::display {

// No display: windows live only as their surfaces (tests, recordings, CI).
struct OffscreenDesktop {
    LONG width = 1024, height = 768;
    int depth = 32; // what DiveQueryCaps reports
};

// A real display through SDL, one monitor of it being the desktop.
struct SdlDesktop {
    int monitor = 0;
};

// An X window another program made (screen-saver daemons and lockers hand its id).
struct ForeignXWindow {
    unsigned long windowId = 0; // 0: the root window of $DISPLAY
};

// Wayland layer surfaces, one per output the filter lets through.
struct WaylandOutputs {
    std::string outputName; // empty: every output
};

using DesktopKind = std::variant<OffscreenDesktop, SdlDesktop, ForeignXWindow, WaylandOutputs>;

struct ResolvedDesktop {
    DesktopKind kind;
    // The desktop used when the kind asked for cannot be opened (the host asks DisplayProblem).
    OffscreenDesktop fallback;
    std::string problem; // why the kind asked for cannot be had, found before any backend is tried
};

// The one place the options and the environment (DISPLAY, WAYLAND_DISPLAY, SOMNARA_HEADLESS,
// SDL_VIDEODRIVER, SWAYLOCK_PLUGIN_OUTPUT_NAME) decide the desktop.
ResolvedDesktop ResolveDesktop(const DisplayOptions& options);

} // namespace somnara::platform::display
