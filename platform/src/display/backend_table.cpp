// The display backends, in the order they are asked.
#include "display/backend_table.h"

namespace somnara::platform::display {
namespace {

// Gives each table row a plain function pointer that tests for one alternative of the variant.
template <typename Kind> bool Holds(const DesktopKind& kind) {
    return std::holds_alternative<Kind>(kind);
}

// The rows test different alternatives and a variant holds one at a time, so at most one row
// matches a given desktop.
constexpr BackendEntry kBackends[] = {
    {"x11-window", Holds<ForeignXWindow>, OpenX11WindowBackend},
    {"wayland-layer", Holds<WaylandOutputs>, OpenWaylandLayerBackend},
    {"sdl", Holds<SdlDesktop>, OpenSdlBackend},
    {"offscreen", Holds<OffscreenDesktop>, OpenOffscreenBackend},
};

} // namespace

std::span<const BackendEntry> BackendTable() {
    return kBackends;
}

std::unique_ptr<Backend> OpenBackend(const DesktopKind& kind, OpenProblem* problem) {
    for (const BackendEntry& entry : BackendTable()) {
        if (!entry.available(kind)) continue;
        // A matching row without an opener ends the search with its name in the reason, instead of
        // the general message below.
        if (!entry.create) {
            problem->why =
                std::string("the ") + entry.name + " desktop is not built into this platform";
            return nullptr;
        }
        // The opener's result is final: if it returns null, no later row is tried.
        return entry.create(kind, problem);
    }
    problem->why = "no display backend shows this kind of desktop";
    return nullptr;
}

} // namespace somnara::platform::display
