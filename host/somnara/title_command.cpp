// `somnara title MODULE`: the module's title.
#include <cstdio>

#include "command_registry.h"
#include "host_session.h"
#include "module_loader.h"

namespace somnara::host {

namespace {

std::string moduleName; // filled by the parser

void AddTitle(CLI::App& app, HostOptions& options) {
    auto* command = app.add_subcommand("title", "the module's title");
    command->add_option("MODULE", moduleName, "module name or module file")->required();
    command->callback([&options] {
        Module module(moduleName, options, StartSession().anchorBlock, 0);
        std::printf("%s\n", module.Title().c_str());
    });
}

const CommandRegistration registration(AddTitle);

} // namespace

} // namespace somnara::host
