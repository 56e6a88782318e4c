// Which profile the modules will use, checked before any module is loaded.
#pragma once

#include <string>

#include "host_options.h"

namespace somnara::host {

// The --profile file when one is named, else the user profile.
std::string ProfileInUse(const HostOptions& options);

// Empty when path is no profile database or all its records can be read; else why it is
// damaged ("is damaged (...)"), in SQLite's words.
std::string ProfileDamage(const std::string& path);

// Throws HostError with status 2 when --profile names something that cannot serve as a profile
// (a folder, a device, a file that is not a profile database, a folder that cannot be written, a
// damaged database) or the user profile is damaged,
// and with status 1 when the profile in use stays locked by another process for the whole wait;
// so that nothing is then read from or written to another profile. Warns on standard error when
// the user profile is not a profile database (its settings are then not kept).
void CheckProfiles(const HostOptions& options);

} // namespace somnara::host
