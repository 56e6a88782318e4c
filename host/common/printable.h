// Names and paths as messages quote them: control characters escaped, so a name cannot break a
// message's line or send a terminal commands, and a huge value cut, so it cannot flood one.
#pragma once

#include <string>
#include <string_view>

namespace somnara::host {

// The text with every control character (below 0x20, and 0x7F) written as \xNN; the rest as is.
std::string EscapeControls(std::string_view text);

// A value as a message quotes it: escaped, and beyond its first kShownCharacters cut to "...".
inline constexpr size_t kShownCharacters = 120;
std::string Printable(std::string_view text);

} // namespace somnara::host
