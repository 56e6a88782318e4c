// Adding our screen-saver programs to, and taking them out of, the `programs:` resource of an
// XScreenSaver preferences file (~/.xscreensaver) as the daemon's settings program writes it:
// one entry per physical line, entries ended by a literal `\n`, lines joined by a trailing `\`.
// The edits touch only the lines they add or remove, so removing undoes adding byte for byte.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace somnara::host {

// The text with every command not yet listed appended to the programs list; nullopt when the
// text has no programs resource (the daemon then uses its built-in list, which a list of ours
// alone would replace).
std::optional<std::string> AddPrograms(const std::string& text,
                                       const std::vector<std::string>& commands);

// The text without the entries whose command is one of `commands` (enabled or disabled).
std::string RemovePrograms(const std::string& text, const std::vector<std::string>& commands);

} // namespace somnara::host
