// `somnara enabled MODULE [VALUE]`: sets the enabled flag when a value is given, then prints it.
#include <cstdio>

#include "commands.h"
#include "host_session.h"
#include "module_loader.h"
#include "printable.h"
#include "profile_check.h"

namespace somnara::host {

void PrintEnabled(const HostOptions& options, const EnabledOptions& enabled) {
    Module module(enabled.module, options, StartSession().anchorBlock, 0);
    if (enabled.value) {
        uint32_t stored = *enabled.value;
        if (module.Call(protocol::kPutEnabled, &stored) == 0)
            throw HostError(1, "enabled: the settings of " + module.name() +
                                   " could not be written to " + Printable(ProfileInUse(options)));
    }
    uint32_t flag = 0;
    module.Call(protocol::kGetEnabled, &flag);
    std::printf("%u\n", flag);
}

} // namespace somnara::host
