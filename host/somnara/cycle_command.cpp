// `somnara cycle`: the enabled modules in turn, as a desktop's screen saver shows them, until a
// key or a click; in the order of their titles, or shuffled anew for every round.
#include <algorithm>
#include <random>

#include "command_registry.h"
#include "desktop_setup.h"
#include "host_session.h"
#include "module_rotation.h"
#include "profile_check.h"
#include "seconds_option.h"
#include "stop_signals.h"

namespace somnara::host {

namespace {

struct CycleArguments {
    double seconds = 60; // per module; 0: the first one until a key or a click
    bool shuffle = false;
} arguments;

std::optional<Step> CycleStepOf(const QMSG& message) {
    if (message.msg == WM_CLOSE || IsClick(message) || KeyPressOf(message)) return Step::End;
    return std::nullopt;
}

void RunCycle(const HostOptions& options) {
    ConfigureDesktop(options, kDefaultDepth, false);
    RequireDisplay("cycle");
    const HostSession& session = StartSession();
    OwnerWindow owner(session.anchorBlock);
    std::vector<std::unique_ptr<Module>> modules =
        ModulesByTitle(options, session.anchorBlock, owner);
    std::erase_if(modules, [](const std::unique_ptr<Module>& module) {
        uint32_t enabled = 0;
        module->Call(protocol::kGetEnabled, &enabled);
        return enabled == 0;
    });
    if (modules.empty())
        throw HostError(1, "cycle: no module is enabled in " + ProfileInUse(options) +
                               " (enable one with: somnara enabled MODULE 1)");
    std::mt19937 random{std::random_device{}()};
    for (;;) {
        if (arguments.shuffle) std::shuffle(modules.begin(), modules.end(), random);
        for (size_t i = 0; i < modules.size(); ++i) {
            const Turn turn{i + 1, modules.size(), arguments.seconds};
            if (TakeTurn(*modules[i], owner, turn, CycleStepOf) == Step::End) return;
            if (StopSignalReceived()) return;
        }
    }
}

void AddCycle(CLI::App& app, HostOptions& options) {
    auto* command = app.add_subcommand(
        "cycle", "the enabled modules in turn until a key or a click, as a screen saver would");
    command
        ->add_option("--each", arguments.seconds,
                     "seconds per module (default 60; 0: the first until a key or a click)")
        ->type_name("S")
        ->check(SecondsRange());
    command->add_flag("--shuffle", arguments.shuffle, "a new random order for every round");
    command->callback([&options] { RunCycle(options); });
}

const CommandRegistration registration(AddCycle);

} // namespace

} // namespace somnara::host
