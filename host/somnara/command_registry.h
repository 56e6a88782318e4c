// How the host's commands plug into its command line: each command file registers a function that
// adds its subcommand to the parser; the command runs through the callback it sets there.
#pragma once

#include <CLI/CLI.hpp>
#include <vector>

#include "host_options.h"

namespace somnara::host {

using AddCommand = void (*)(CLI::App& app, HostOptions& options);

// Commands register at static initialisation: `static CommandRegistration registration(AddRun);`.
struct CommandRegistration {
    explicit CommandRegistration(AddCommand add);
};
const std::vector<AddCommand>& RegisteredCommands();

} // namespace somnara::host
