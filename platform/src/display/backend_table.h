// Internal: the one table of display backends. Each entry says whether it can show a kind of
// desktop and opens a backend for it; the display thread takes the first entry that can.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "display/backend.h"
#include "display/desktop_kind.h"

namespace somnara::platform::display {

// Why a desktop cannot be opened.
struct OpenProblem {
    std::string why;        // one line
    bool inRequest = false; // the reason lies in what was asked for (a protocol the compositor
                            // lacks, an output it does not have), not in the display's state
};

struct BackendEntry {
    const char* name;
    bool (*available)(const DesktopKind& kind);
    // Null, with the reason in *problem, when the desktop cannot be opened. An entry whose
    // backend is not built into this library has none.
    std::unique_ptr<Backend> (*create)(const DesktopKind& kind, OpenProblem* problem);
};

std::span<const BackendEntry> BackendTable();

// The backend for kind from the first entry that can show it; null with the reason in *problem.
std::unique_ptr<Backend> OpenBackend(const DesktopKind& kind, OpenProblem* problem);

// Each backend's opener, defined in its folder.
std::unique_ptr<Backend> OpenOffscreenBackend(const DesktopKind& kind, OpenProblem* problem);
std::unique_ptr<Backend> OpenSdlBackend(const DesktopKind& kind, OpenProblem* problem);
std::unique_ptr<Backend> OpenX11WindowBackend(const DesktopKind& kind, OpenProblem* problem);
std::unique_ptr<Backend> OpenWaylandLayerBackend(const DesktopKind& kind, OpenProblem* problem);

} // namespace somnara::platform::display
