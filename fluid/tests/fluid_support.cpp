// The module definition the fluid module's tests link against.
#include "family.h"
#include "plasma/tests/plasma_record_test_module.h"

namespace somnara::framework {

constinit const ModuleDefinition kModule = PlasmaRecordTestModule(
    plasma::ApplyFluidDefaults, fluid::FluidRenderThread, &fluid::kFluidResources);

} // namespace somnara::framework
