// The module definition the fluid module's tests link against.
#include "family.h"
#include "framework/module.h"
#include "plasma/family.h"

namespace somnara::framework {

// Filled field by field from a value-initialised definition, so that fields this test does not
// care about stay null; constant-initialised, so it is ready before the module's load routine.
constexpr ModuleDefinition TestModule() {
    ModuleDefinition module{};
    module.titleStringId = 1;
    module.recordLength = sizeof(plasma::PlasmaSettings);
    module.alwaysDisabled = false;
    module.applyDefaults = plasma::ApplyFluidDefaults;
    module.setupDialogProc = nullptr;
    module.renderThread = fluid::FluidRenderThread;
    module.sizeRule = ImageSizeRule::FromResolutionBlock;
    module.fixedWidth = 400;
    module.fixedHeight = 300;
    module.framedWindowOffset = offsetof(plasma::PlasmaSettings, framedWindow);
    module.lowerCpuLoadOffset = offsetof(plasma::PlasmaSettings, lowerCpuLoad);
    module.beginSaving = nullptr;
    module.endSaving = nullptr;
    module.resources = &fluid::kFluidResources;
    return module;
}

constinit const ModuleDefinition kModule = TestModule();

} // namespace somnara::framework
