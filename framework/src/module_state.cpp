// The module-wide state and the module's load routine.
#include "framework/module.h"

namespace somnara::framework {

namespace {

// Constant-initialised, so it is ready before the load routine below runs.
constinit ModuleState moduleState;

// The load routine's loading branch: the module's resources become reachable through its handle.
__attribute__((constructor)) void ModuleLoaded() {
    moduleState.moduleHandle = SomRegisterModule(kModule.resources);
}

// The termination branch. A saver that is still running is not stopped here; only the resources,
// which go away with the module, are withdrawn.
__attribute__((destructor)) void ModuleFreed() {
    SomUnregisterModule(moduleState.moduleHandle);
}

} // namespace

ModuleState& State() {
    return moduleState;
}

uint32_t RecordFlag(LONG offset) {
    if (offset < 0 || static_cast<ULONG>(offset) + sizeof(uint32_t) > kModule.recordLength)
        return 0;
    return ReadSharedFlag(*reinterpret_cast<const uint32_t*>(moduleState.settings + offset));
}

} // namespace somnara::framework
