// The screen-saver programs somnara-<module>: descriptors and signals put in place before
// anything else, then the run, and the one-line errors with their exit statuses.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hack_run.h"
#include "host_options.h"
#include "option_parser.h"
#include "process_setup.h"
#include "somnara/display.h"
#include "stop_signals.h"

namespace {

// From a stop signal to the exit the daemon sees.
constexpr std::chrono::milliseconds kStopBound{200};
constexpr int kBadUsage = 2;

int Fail(const std::string& program, int status, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
    return status;
}

} // namespace

int main(int argc, char** argv) {
    using namespace somnara::host;
    OpenClosedStandardDescriptors();
    BlockStopSignals();
    WatchStopSignals(kStopBound);
    const std::string programPath = argc > 0 ? argv[0] : "somnara-hack";
    const std::string program = std::filesystem::path(programPath).filename().string();
    int status = 0;
    try {
        status = RunHack(programPath, std::vector<std::string>(argv + (argc > 0), argv + argc));
    } catch (const UsageError& error) {
        status =
            Fail(program, kBadUsage, std::string(error.what()) + " (see " + program + " -help)");
    } catch (const HostError& error) {
        status = Fail(program, error.status, error.what());
    } catch (const std::exception& error) {
        status = Fail(program, 1, error.what());
    }
    somnara::platform::ShutdownDisplay();
    DieOfStopSignal(); // a run a stop signal ended dies of it after its cleanup
    return status;
}
