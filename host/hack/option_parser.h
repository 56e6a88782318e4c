// A small table-driven parser for the screen-saver programs' command lines, as the daemons write
// them: every option takes one dash or two (`-root`, `--root`), a value follows as `-name value`
// or `-name=value`, and names are matched whole (no abbreviations). Tables are lists of option
// descriptions; a front end hands over several (its own, then the module's settings), and
// the parser treats them as one.
#pragma once

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace somnara::host {

// A value an option's handler refuses; the parser names the option and the value around it.
struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bad usage of the command line: one line, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct OptionSpec {
    std::string name;      // without dashes: "window-id"
    std::string valueName; // empty: a flag that takes no value; else how the help names it: "ID"
    std::string help;      // one line for -help
    // Called once per occurrence, in command-line order, with the value (empty for a flag).
    // Throws BadValue for a value it refuses.
    std::function<void(const std::string& value)> handle;
};

using OptionTable = std::span<const OptionSpec>;

// Runs the handlers for arguments (without the program name). Throws UsageError for an unknown
// option, a word that is no option, a missing value, a value given to a flag, or a BadValue.
void ParseOptions(const std::vector<std::string>& arguments,
                  const std::vector<OptionTable>& tables);

// text in single quotes with control characters escaped, so that a message stays one line and
// shows what was given.
std::string Quoted(std::string_view text);

// One line per option of the tables: "  -name VALUE   help".
std::string DescribeOptions(const std::vector<OptionTable>& tables);

} // namespace somnara::host
