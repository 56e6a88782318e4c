// Internal: the one table of display backends. Each entry says whether it can show a kind of
// desktop and opens a backend for it; the display thread takes the first entry that can.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "display/backend.h"
#include "display/desktop_kind.h"

namespace somnara::platform::display {

struct BackendEntry {
    const char* name;
    bool (*available)(const DesktopKind& kind);
    // Null, with the reason in *error, when the desktop cannot be opened. An entry whose
    // backend is not built into this library has none.
    std::unique_ptr<Backend> (*create)(const DesktopKind& kind, std::string* error);
};

std::span<const BackendEntry> BackendTable();

// The backend for kind from the first entry that can show it; null with the reason in *error.
std::unique_ptr<Backend> OpenBackend(const DesktopKind& kind, std::string* error);

// Each backend's opener, defined in its folder.
std::unique_ptr<Backend> OpenOffscreenBackend(const DesktopKind& kind, std::string* error);
std::unique_ptr<Backend> OpenSdlBackend(const DesktopKind& kind, std::string* error);
std::unique_ptr<Backend> OpenX11WindowBackend(const DesktopKind& kind, std::string* error);

} // namespace somnara::platform::display
