// The module definition the plasma family's tests link against: the jorvel module's shape.
#include "family.h"
#include "framework/module.h"

namespace somnara::plasma {

const SineShape kPlasmaShape = SineShape::Signed;

} // namespace somnara::plasma

namespace somnara::framework {

// Filled field by field from a value-initialised definition, so that fields this test does not
// care about stay null; constant-initialised, so it is ready before the module's load routine.
constexpr ModuleDefinition TestModule() {
    ModuleDefinition module{};
    module.titleStringId = 1;
    module.recordLength = sizeof(plasma::PlasmaSettings);
    module.alwaysDisabled = false;
    module.applyDefaults = plasma::ApplyJorvelDefaults;
    module.setupDialogProc = nullptr;
    module.renderThread = plasma::PlasmaRenderThread;
    module.sizeRule = ImageSizeRule::FromResolutionBlock;
    module.fixedWidth = 400;
    module.fixedHeight = 300;
    module.framedWindowOffset = offsetof(plasma::PlasmaSettings, framedWindow);
    module.lowerCpuLoadOffset = offsetof(plasma::PlasmaSettings, lowerCpuLoad);
    module.beginSaving = nullptr;
    module.endSaving = nullptr;
    module.resources = &plasma::kPlasmaResources;
    return module;
}

constinit const ModuleDefinition kModule = TestModule();

} // namespace somnara::framework
