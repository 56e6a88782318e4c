// Which profile the modules will use, and the warnings when a profile cannot serve.
#pragma once

#include <string>

#include "host_options.h"

namespace somnara::host {

// The --profile file when the platform can open it as a profile, else the user profile.
std::string ProfileInUse(const HostOptions& options);

// One warning line each on standard error: a --profile that cannot be opened as a profile (the
// modules then fall back to the user profile), and a user profile that is not a profile database
// (settings are then not kept).
void WarnAboutUnusableProfiles(const HostOptions& options);

} // namespace somnara::host
