// `somnara title MODULE`: the module's title.
#include <cstdio>

#include "commands.h"
#include "host_session.h"
#include "module_loader.h"

namespace somnara::host {

void PrintTitle(const HostOptions& options, const std::string& moduleName) {
    Module module(moduleName, options, StartSession().anchorBlock, 0);
    std::printf("%s\n", module.Title().c_str());
}

} // namespace somnara::host
