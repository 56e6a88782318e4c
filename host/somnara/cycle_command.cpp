// `somnara cycle`: the enabled modules in turn, as a desktop's screen saver shows them, until a
// key or a click; in the order of their titles, or shuffled anew for every round.
#include <algorithm>
#include <random>

#include "commands.h"
#include "desktop_setup.h"
#include "host_session.h"
#include "module_rotation.h"
#include "printable.h"
#include "profile_check.h"
#include "rotation_backdrop.h"
#include "stop_signals.h"

namespace somnara::host {

namespace {

std::optional<Step> CycleStepOf(const QMSG& message) {
    if (message.msg == WM_CLOSE || IsClick(message) || KeyPressOf(message)) return Step::End;
    return std::nullopt;
}

} // namespace

void RunCycle(const HostOptions& options, const CycleOptions& cycle) {
    ConfigureDesktop(options, kDefaultDepth, false);
    RequireDisplay("cycle");
    const HostSession& session = StartSession();
    OwnerWindow owner(session.anchorBlock);
    const RotationBackdrop backdrop(session.anchorBlock);
    std::vector<std::unique_ptr<Module>> modules =
        ModulesByTitle(options, session.anchorBlock, owner);
    std::erase_if(modules, [](const std::unique_ptr<Module>& module) {
        uint32_t enabled = 0;
        module->Call(protocol::kGetEnabled, &enabled);
        return enabled == 0;
    });
    if (modules.empty())
        throw HostError(1, "cycle: no module is enabled in " + Printable(ProfileInUse(options)) +
                               " (enable one with: somnara enabled MODULE 1)");
    std::mt19937 random{std::random_device{}()};
    for (;;) {
        if (cycle.shuffle) std::shuffle(modules.begin(), modules.end(), random);
        for (size_t i = 0; i < modules.size(); ++i) {
            const Turn turn{i + 1, modules.size(), cycle.seconds};
            if (TakeTurn(*modules[i], owner, turn, CycleStepOf) == Step::End) return;
            if (StopSignalReceived()) return;
        }
    }
}

} // namespace somnara::host
