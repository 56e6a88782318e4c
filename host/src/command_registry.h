// How the host's commands plug into its command line: each command file registers a function that
// adds its subcommand to the parser; the command runs through the callback it sets there.
#pragma once

#include <CLI/CLI.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace somnara::host {

// Options before the command, shared by every command.
struct HostOptions {
    std::string modulesDir;  // --modules, else $SOMNARA_MODULE_PATH, else beside the program
    std::string profilePath; // --profile; empty: the user profile
    bool headless = false;   // --headless (also when there is no display)
    int screenWidth = 1024;  // --screen WxH of the off-screen desktop
    int screenHeight = 768;
};

// A failure the host reports with one line on standard error and an exit status (design: 1 run
// time, 2 bad usage or input, 3 and 4 dialog scripts).
struct HostError : std::runtime_error {
    HostError(int status, const std::string& message)
        : std::runtime_error(message), status(status) {}
    int status;
};

using AddCommand = void (*)(CLI::App& app, HostOptions& options);

// Commands register at static initialisation: `static CommandRegistration registration(AddRun);`.
struct CommandRegistration {
    explicit CommandRegistration(AddCommand add);
};
const std::vector<AddCommand>& RegisteredCommands();

} // namespace somnara::host
