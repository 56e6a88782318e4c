// The fluid module: the plasma family's record and dialog with the fluid renderer.
#include "framework/module.h"
#include "family.h"
#include "plasma/family.h"
#include "plasma/settings_table.h"

namespace somnara::framework {

const ModuleDefinition kModule = {
    .recordLength = sizeof(plasma::PlasmaSettings),
    .applyDefaults = plasma::ApplyFluidDefaults,
    .setupDialogProc = plasma::PlasmaSetupDlgProc,
    .renderThread = fluid::FluidRenderThread,
    .sizeRule = ImageSizeRule::FromResolutionBlock,
    .fixedWidth = 400,
    .fixedHeight = 300,
    .framedWindowOffset = offsetof(plasma::PlasmaSettings, framedWindow),
    .lowerCpuLoadOffset = offsetof(plasma::PlasmaSettings, lowerCpuLoad),
    .resources = &fluid::kFluidResources,
    .aboutDialogProc = WinDefDlgProc,
    .settings = plasma::kPlasmaSettingTable,
};

} // namespace somnara::framework

// The library's description, for hosts that show it.
SOM_API const char MODULE_DESCRIPTION[] = "Fluid (DIVE) - Somnara module";
