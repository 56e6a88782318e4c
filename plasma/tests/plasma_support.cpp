// The module definition the plasma family's tests link against: the jorvel module's shape.
#include "family.h"
#include "framework/module.h"

namespace somnara::plasma {

const SineShape kPlasmaShape = SineShape::Signed;

} // namespace somnara::plasma

namespace somnara::framework {

const ModuleDefinition kModule = {
    .titleStringId = 1,
    .recordLength = sizeof(plasma::PlasmaSettings),
    .alwaysDisabled = false,
    .applyDefaults = plasma::ApplyJorvelDefaults,
    .setupDialogProc = nullptr, // the dialog is not under test here
    .renderThread = plasma::PlasmaRenderThread,
    .sizeRule = ImageSizeRule::FromResolutionBlock,
    .fixedWidth = 400,
    .fixedHeight = 300,
    .framedWindowOffset = offsetof(plasma::PlasmaSettings, framedWindow),
    .lowerCpuLoadOffset = offsetof(plasma::PlasmaSettings, lowerCpuLoad),
    .beginSaving = nullptr,
    .endSaving = nullptr,
    .resources = &plasma::kPlasmaResources,
    .aboutDialogProc = nullptr,
};

} // namespace somnara::framework
