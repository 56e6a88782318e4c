// The somnara host: reads the command line, prepares the desktop and the profile every command
// shares, runs the command, and turns failures into one line and an exit status.
#include <chrono>
#include <cstdio>
#include <string>

#include "command_line.h"
#include "host_session.h"
#include "printable.h"
#include "profile_check.h"
#include "somnara/display.h"
#include "somnara/kernel.h"
#include "stop_signals.h"

namespace somnara::host {

namespace {

// From a stop signal to the exit the parent sees.
constexpr std::chrono::milliseconds kStopBound{300};

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

int Fail(int status, const std::string& message) {
    // Quoted names are escaped and cut where they are quoted; this catches any other control
    // character.
    std::fprintf(stderr, "somnara: %s\n", EscapeControls(OneLine(message)).c_str());
    return status;
}

int Run(int argc, char** argv) {
    const CommandLine line = ReadCommandLine(argc, argv);
    if (!line.command) return 0; // --help or --version
    const HostOptions& options = line.host;
    platform::ReportDeniedPriorities(options.verbose);
    // The desktop is chosen before the window system starts; a command with options of its own
    // for the desktop (a colour depth) may choose again before it opens a window.
    platform::DisplayOptions display;
    display.headless = options.headless;
    display.width = options.screenWidth;
    display.height = options.screenHeight;
    platform::ConfigureDisplay(display);
    StartSession();
    CheckProfiles(options);
    line.command(options);
    return 0;
}

} // namespace

} // namespace somnara::host

int main(int argc, char** argv) {
    using namespace somnara::host;
    BlockStopSignals();
    WatchStopSignals(kStopBound);
    int status = 0;
    try {
        status = Run(argc, argv);
    } catch (const HostError& error) {
        status = Fail(error.status, error.what());
    } catch (const std::exception& error) {
        status = Fail(1, error.what());
    }
    // The display closes before the process's exit handlers run: its thread must not be drawing
    // while the libraries under it are torn down.
    somnara::platform::ShutdownDisplay();
    DieOfStopSignal(); // a command a stop signal ended dies of it after its cleanup
    return status;
}
