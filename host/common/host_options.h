// What every front end of the host shares: the options that choose the modules and the profile,
// and the one-line failures with their exit statuses.
#pragma once

#include <stdexcept>
#include <string>

namespace somnara::host {

// Options before the command, shared by every command.
struct HostOptions {
    std::string modulesDir;  // --modules, else $SOMNARA_MODULE_PATH, else beside the program
    std::string profilePath; // --profile; empty: the user profile
    bool headless = false;   // --headless (also when there is no display)
    int screenWidth = 1024;  // --screen WxH of the off-screen desktop
    int screenHeight = 768;
    bool verbose = false; // --verbose: also what is normal but may be worth knowing
};

// A failure the host reports with one line on standard error and an exit status (design: 1 run
// time, 2 bad usage or input, 3 and 4 dialog scripts).
struct HostError : std::runtime_error {
    HostError(int status, const std::string& message)
        : std::runtime_error(message), status(status) {}
    int status;
};

} // namespace somnara::host
