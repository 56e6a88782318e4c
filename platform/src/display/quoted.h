// Internal: names from the environment as the display's messages show them.
#pragma once

#include <string>

namespace somnara::platform::display {

// text in double quotes, with quotes, backslashes and control characters escaped.
std::string QuotedForMessage(const std::string& text);

} // namespace somnara::platform::display
