// The check every option giving seconds shares: a finite number from 0 to 10^6.
#pragma once

#include <CLI/CLI.hpp>

namespace somnara::host {

// For ->check(): anything but a finite number from 0 to 10^6 (inf, nan, 1e300, words) is bad usage.
const CLI::Validator& SecondsRange();

} // namespace somnara::host
