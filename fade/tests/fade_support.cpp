// The module definition and variant the fade family's tests link against (an outline module
// with jitter, as ambrel).
#include "family.h"
#include "framework/module.h"
#include "settings.h"
#include "variant.h"

namespace somnara::fade {

const FadeVariant kFadeVariant = {DrawingStyle::PolygonOutline, MotionRule::Jitter, 3};

} // namespace somnara::fade

namespace somnara::framework {

// Filled field by field from a value-initialised definition, so that fields the tests do not
// care about stay null; constant-initialised, so it is ready before the module's load routine.
constexpr ModuleDefinition TestModule() {
    ModuleDefinition module{};
    module.titleStringId = 3;
    module.recordLength = sizeof(fade::FadeSettings);
    module.applyDefaults = fade::ApplyFadeDefaults;
    module.renderThread = fade::FadeRenderThread;
    module.sizeRule = ImageSizeRule::FromResolutionBlock;
    module.fixedWidth = 400;
    module.fixedHeight = 300;
    module.framedWindowOffset = offsetof(fade::FadeSettings, framedWindow);
    module.lowerCpuLoadOffset = offsetof(fade::FadeSettings, lowerCpuLoad);
    module.resources = &fade::kFadeResources;
    return module;
}

constinit const ModuleDefinition kModule = TestModule();

} // namespace somnara::framework
