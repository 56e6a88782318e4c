// The module definition the fluid module's tests link against.
#include "family.h"
#include "framework/module.h"
#include "plasma/family.h"

namespace somnara::framework {

const ModuleDefinition kModule = {
    .titleStringId = 1,
    .recordLength = sizeof(plasma::PlasmaSettings),
    .alwaysDisabled = false,
    .applyDefaults = plasma::ApplyFluidDefaults,
    .setupDialogProc = nullptr, // the dialog is not under test here
    .renderThread = fluid::FluidRenderThread,
    .sizeRule = ImageSizeRule::FromResolutionBlock,
    .fixedWidth = 400,
    .fixedHeight = 300,
    .framedWindowOffset = offsetof(plasma::PlasmaSettings, framedWindow),
    .lowerCpuLoadOffset = offsetof(plasma::PlasmaSettings, lowerCpuLoad),
    .beginSaving = nullptr,
    .endSaving = nullptr,
    .resources = &fluid::kFluidResources,
    .aboutDialogProc = nullptr,
};

} // namespace somnara::framework
