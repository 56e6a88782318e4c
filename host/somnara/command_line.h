// Reading somnara's command line: the host's options and the one command asked for, with its own
// options bound.
#pragma once

#include <functional>

#include "host_options.h"

namespace somnara::host {

struct CommandLine {
    HostOptions host;
    // The command to run; empty when the line only asked for --help or --version (printed).
    std::function<void(const HostOptions&)> command;
};

// Throws HostError(2, ...) with one line naming the fault on bad usage.
CommandLine ReadCommandLine(int argc, char** argv);

} // namespace somnara::host
