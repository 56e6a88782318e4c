// The module definition the IFS module's tests link against.
#include "family.h"
#include "framework/module.h"
#include "settings.h"

namespace somnara::framework {

// Filled field by field from a value-initialised definition, so that fields the tests do not
// care about stay null; constant-initialised, so it is ready before the module's load routine.
constexpr ModuleDefinition TestModule() {
    ModuleDefinition module{};
    module.titleStringId = 1;
    module.recordLength = sizeof(harnow::IfsSettings);
    module.applyDefaults = harnow::ApplyIfsDefaults;
    module.renderThread = harnow::IfsRenderThread;
    module.sizeRule = ImageSizeRule::FromResolutionBlock;
    module.fixedWidth = 640;
    module.fixedHeight = 480;
    module.framedWindowOffset = offsetof(harnow::IfsSettings, framedWindow);
    module.lowerCpuLoadOffset = -1;
    module.resources = &harnow::kIfsResources;
    return module;
}

constinit const ModuleDefinition kModule = TestModule();

} // namespace somnara::framework
