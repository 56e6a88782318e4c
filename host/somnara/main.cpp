// The somnara host: global options, the commands that registered themselves, and the one-line
// errors and exit statuses every command shares.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>

#include "command_registry.h"
#include "host_session.h"
#include "module_directory.h"
#include "profile_check.h"
#include "somnara/display.h"
#include "stop_signals.h"

namespace somnara::host {

namespace {

constexpr int kBadUsage = 2;
// From a stop signal to the exit the parent sees.
constexpr std::chrono::milliseconds kStopBound{300};
constexpr int kLargestScreenSide = 16384;

// "WxH", both sides 1..kLargestScreenSide.
void ParseScreenSize(const std::string& text, HostOptions& options) {
    const auto fail = [&] {
        throw HostError(kBadUsage,
                        "--screen " + text + ": expected WIDTHxHEIGHT, such as 1024x768");
    };
    const size_t x = text.find('x');
    if (x == std::string::npos) fail();
    const auto side = [&](size_t begin, size_t end) {
        int value = 0;
        const char* first = text.data() + begin;
        const char* last = text.data() + end;
        const auto [stop, error] = std::from_chars(first, last, value);
        if (first == last || error != std::errc() || stop != last || value < 1 ||
            value > kLargestScreenSide)
            fail();
        return value;
    };
    options.screenWidth = side(0, x);
    options.screenHeight = side(x + 1, text.size());
}

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "somnara: %s\n", OneLine(message).c_str());
    return status;
}

int Run(int argc, char** argv) {
    CLI::App app{"Runs, configures and records the Somnara screen-saver modules.", "somnara"};
    HostOptions options;
    std::string screen;
    app.add_option("--modules", options.modulesDir,
                   "module folder (default $SOMNARA_MODULE_PATH, else beside the program)")
        ->type_name("DIR");
    app.add_option("--profile", options.profilePath,
                   "profile file for the settings (default the user profile)")
        ->type_name("FILE");
    app.add_flag("--headless", options.headless, "use the off-screen desktop even with a display");
    app.add_option("--screen", screen, "size of the off-screen desktop (default 1024x768)")
        ->type_name("WxH");
    app.require_subcommand(1);
    for (AddCommand add : RegisteredCommands())
        add(app, options);

    // After the whole line is parsed and before the command runs.
    app.parse_complete_callback([&] {
        if (!screen.empty()) ParseScreenSize(screen, options);
        if (options.modulesDir.empty()) options.modulesDir = DefaultModulesDirectory();
        // The desktop is chosen before the window system starts; a command with options of its
        // own for the desktop (a colour depth) may choose again before it opens a window.
        platform::DisplayOptions display;
        display.headless = options.headless;
        display.width = options.screenWidth;
        display.height = options.screenHeight;
        platform::ConfigureDisplay(display);
        StartSession();
        WarnAboutUnusableProfiles(options);
    });

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) return app.exit(error); // --help
        // A word that is no command leaves the parser asking for a command; name the word.
        const std::vector<std::string> left = app.remaining();
        if (app.get_subcommands().empty() && !left.empty())
            return Fail(kBadUsage, "unexpected argument '" + left.front() +
                                       "': expected a command such as list (see somnara --help)");
        return Fail(kBadUsage, std::string(error.what()) + " (see somnara --help)");
    }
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
