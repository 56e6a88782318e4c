// Checking a number of seconds as the user typed it.
#include "seconds_option.h"

#include <cmath>
#include <cstdlib>

namespace somnara::host {

namespace {
// Validates the typed text itself, so trailing characters are caught as well as values out of
// range.
constexpr double kMostSeconds = 1e6;
}

const CLI::Validator& SecondsRange() {
    static const CLI::Validator range(
        [](std::string& text) -> std::string {
            char* end = nullptr;
            const double seconds = std::strtod(text.c_str(), &end);
            // strtod stops at the first character it cannot use: for 5s, end points at the s.
            // Empty text needs its own test, as end then equals the text's end.
            const bool number = !text.empty() && end == text.c_str() + text.size();
            if (number && std::isfinite(seconds) && seconds >= 0 && seconds <= kMostSeconds)
                return {};
            return "expected a number of seconds from 0 to 1000000, not '" + text + "'";
        },
        "S");
    return range;
}

} // namespace somnara::host
