// The list of commands that registered themselves.
#include "command_registry.h"

namespace somnara::host {

namespace {
std::vector<AddCommand>& Registry() {
    static std::vector<AddCommand> commands;
    return commands;
}
} // namespace

CommandRegistration::CommandRegistration(AddCommand add) {
    Registry().push_back(add);
}

const std::vector<AddCommand>& RegisteredCommands() {
    return Registry();
}

} // namespace somnara::host
