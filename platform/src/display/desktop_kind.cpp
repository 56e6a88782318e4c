// Resolving the desktop from the host's options and the environment.
#include "display/desktop_kind.h"

#include <cstdlib>

#include "window/window_system.h"

namespace somnara::platform::display {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool NoDisplayNamed() {
    return Env("DISPLAY").empty() && Env("WAYLAND_DISPLAY").empty();
}

OffscreenDesktop OffscreenFrom(const DisplayOptions& o) {
    if (o.width > 0 && o.height > 0) return {o.width, o.height, o.depth};
    window::Complain("display", "the off-screen desktop needs a positive size, not " +
                                    std::to_string(o.width) + "x" + std::to_string(o.height) +
                                    "; using 1024x768");
    return {1024, 768, o.depth};
}

} // namespace

ResolvedDesktop ResolveDesktop(const DisplayOptions& o) {
    ResolvedDesktop r;
    r.fallback = OffscreenFrom(o);
    // A window or surfaces handed to us are drawn into whatever the environment says about our
    // own windows; headless asked for by the host wins.
    if (o.foreignWindow && !o.headless) {
        r.kind = ForeignXWindow{o.foreignWindowId};
    } else if (o.layerSurfaces && !o.headless) {
        const std::string named = Env("SWAYLOCK_PLUGIN_OUTPUT_NAME");
        r.kind = WaylandOutputs{o.outputName.empty() ? named : o.outputName};
    } else if (o.headless || EnvironmentAsksHeadless()) {
        r.kind = r.fallback;
    } else if (NoDisplayNamed()) {
        r.kind = r.fallback;
        r.problem = "there is no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else {
        r.kind = SdlDesktop{};
    }
    return r;
}

} // namespace somnara::platform::display

namespace somnara::platform {

bool EnvironmentAsksHeadless() {
    const std::string driver = display::Env("SDL_VIDEODRIVER");
    return display::Env("SOMNARA_HEADLESS") == "1" || driver == "offscreen" || driver == "dummy";
}

} // namespace somnara::platform
