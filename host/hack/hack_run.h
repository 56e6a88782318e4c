// One run of a screen-saver program: its options, the module, the desktop it draws on, and the
// saving until the user, the daemon or a failure ends it.
#pragma once

#include <string>
#include <vector>

namespace somnara::host {

// programPath: argv[0], which names the module. Returns the exit status; throws UsageError and
// HostError for the one-line failures.
int RunHack(const std::string& programPath, const std::vector<std::string>& arguments);

} // namespace somnara::host
