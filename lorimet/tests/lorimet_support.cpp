// The module definition the lorimet module's tests link against.
#include "family.h"
#include "framework/module.h"
#include "settings.h"

namespace somnara::framework {

// Filled field by field from a value-initialised definition, so that fields this test does not
// care about stay null; constant-initialised, so it is ready before the module's load routine.
constexpr ModuleDefinition TestModule() {
    ModuleDefinition module{};
    module.titleStringId = 1;
    module.recordLength = sizeof(lorimet::LorimetSettings);
    module.alwaysDisabled = false;
    module.applyDefaults = lorimet::ApplyLorimetDefaults;
    module.setupDialogProc = nullptr;
    module.renderThread = lorimet::LorimetRenderThread;
    module.sizeRule = ImageSizeRule::Fixed;
    module.fixedWidth = 320;
    module.fixedHeight = 240;
    module.framedWindowOffset = offsetof(lorimet::LorimetSettings, framedWindow);
    module.lowerCpuLoadOffset = -1;
    module.beginSaving = nullptr;
    module.endSaving = nullptr;
    module.resources = &lorimet::kLorimetResources;
    return module;
}

constinit const ModuleDefinition kModule = TestModule();

} // namespace somnara::framework
