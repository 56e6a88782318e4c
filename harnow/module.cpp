// The harnow module's description for the framework.
#include "framework/module.h"
#include "family.h"
#include "settings.h"
#include "settings_table.h"

namespace somnara::framework {

const ModuleDefinition kModule = {
    .recordLength = sizeof(harnow::IfsSettings),
    .applyDefaults = harnow::ApplyIfsDefaults,
    .setupDialogProc = harnow::IfsSetupDlgProc,
    .renderThread = harnow::IfsRenderThread,
    .sizeRule = ImageSizeRule::FromResolutionBlock,
    .fixedWidth = 640,
    .fixedHeight = 480,
    .framedWindowOffset = offsetof(harnow::IfsSettings, framedWindow),
    .resources = &harnow::kIfsResources,
    .aboutDialogProc = WinDefDlgProc,
    .settings = harnow::kIfsSettingTable,
};

} // namespace somnara::framework

// The library's description, for hosts that show it.
SOM_API const char MODULE_DESCRIPTION[] = "Harnow (DIVE) - Somnara module";
