// The module definition the blobs module's tests link against.
#include "family.h"
#include "framework/module.h"
#include "settings.h"

namespace somnara::framework {

// Filled field by field from a value-initialised definition, so that fields this test does not
// care about stay null; constant-initialised, so it is ready before the module's load routine.
constexpr ModuleDefinition TestModule() {
    ModuleDefinition module{};
    module.titleStringId = 1;
    module.recordLength = sizeof(blobs::BlobsSettings);
    module.alwaysDisabled = false;
    module.applyDefaults = blobs::ApplyBlobsDefaults;
    module.setupDialogProc = nullptr;
    module.renderThread = blobs::BlobsRenderThread;
    module.sizeRule = ImageSizeRule::Fixed;
    module.fixedWidth = 160;
    module.fixedHeight = 100;
    module.framedWindowOffset = offsetof(blobs::BlobsSettings, framedWindow);
    module.lowerCpuLoadOffset = -1;
    module.beginSaving = nullptr;
    module.endSaving = nullptr;
    module.resources = &blobs::kBlobsResources;
    return module;
}

constinit const ModuleDefinition kModule = TestModule();

} // namespace somnara::framework
