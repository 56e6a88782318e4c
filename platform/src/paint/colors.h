// Internal: the colour indices painting calls take (CLR_*), as XRGB pixels.
#pragma once

#include <cstdint>
#include <optional>

#include "os2/types.h"

namespace somnara::platform::paint {

// The XRGB value of a colour index; nothing for an index this platform does not know.
std::optional<uint32_t> ColorToXrgb(LONG color);

} // namespace somnara::platform::paint
