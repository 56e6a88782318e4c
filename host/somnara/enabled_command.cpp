// `somnara enabled MODULE [VALUE]`: sets the enabled flag when a value is given, then prints it.
#include <charconv>
#include <cstdio>

#include "command_registry.h"
#include "host_session.h"
#include "module_loader.h"
#include "profile_check.h"

namespace somnara::host {

namespace {

std::string moduleName; // filled by the parser
std::string valueText;

uint32_t ParseValue(const std::string& text) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw HostError(2, "enabled: VALUE " + text + " is not a number from 0 to 4294967295");
    return value;
}

void RunEnabled(const HostOptions& options) {
    const bool setting = !valueText.empty();
    const uint32_t value = setting ? ParseValue(valueText) : 0;
    Module module(moduleName, options, StartSession().anchorBlock, 0);
    if (setting) {
        uint32_t stored = value;
        if (module.Call(protocol::kPutEnabled, &stored) == 0)
            throw HostError(1, "enabled: the settings of " + module.name() +
                                   " could not be written to " + ProfileInUse(options));
    }
    uint32_t enabled = 0;
    module.Call(protocol::kGetEnabled, &enabled);
    std::printf("%u\n", enabled);
}

void AddEnabled(CLI::App& app, HostOptions& options) {
    auto* command =
        app.add_subcommand("enabled", "prints the enabled flag; with VALUE sets it to VALUE first");
    command->add_option("MODULE", moduleName, "module name or module file")->required();
    command->add_option("VALUE", valueText, "the flag to store (0 disabled, 1 enabled)");
    command->callback([&options] { RunEnabled(options); });
}

const CommandRegistration registration(AddEnabled);

} // namespace

} // namespace somnara::host
