// The lorimet module's description for the framework.
#include "framework/module.h"
#include "family.h"
#include "settings.h"
#include "settings_table.h"

namespace somnara::framework {

const ModuleDefinition kModule = {
    .recordLength = sizeof(lorimet::LorimetSettings),
    .applyDefaults = lorimet::ApplyLorimetDefaults,
    .setupDialogProc = lorimet::LorimetSetupDlgProc,
    .renderThread = lorimet::LorimetRenderThread,
    .sizeRule = ImageSizeRule::Fixed,
    .fixedWidth = 320,
    .fixedHeight = 240,
    .framedWindowOffset = offsetof(lorimet::LorimetSettings, framedWindow),
    .resources = &lorimet::kLorimetResources,
    .aboutDialogProc = WinDefDlgProc,
    .settings = lorimet::kLorimetSettingTable,
};

} // namespace somnara::framework

// The library's description, for hosts that show it.
SOM_API const char MODULE_DESCRIPTION[] = "Lorimet (DIVE) - Somnara module";
