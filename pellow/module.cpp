// The stub module's description for the framework: header-only record, never enabled, its own
// start and stop, no render thread.
#include "family.h"
#include "framework/module.h"

namespace somnara::framework {

const ModuleDefinition kModule = {
    .titleStringId = 1,
    .recordLength = sizeof(SettingsHeader),
    .alwaysDisabled = true,
    .applyDefaults = nullptr,
    .setupDialogProc = pellow::StubSetupDlgProc,
    .renderThread = nullptr,
    .sizeRule = ImageSizeRule::Fixed,
    .fixedWidth = 320,
    .fixedHeight = 240,
    .framedWindowOffset = -1,
    .lowerCpuLoadOffset = -1,
    .beginSaving = pellow::StubBeginSaving,
    .endSaving = pellow::StubEndSaving,
    .resources = &pellow::kStubResources,
    .aboutDialogProc = nullptr,
};

} // namespace somnara::framework

// The library's description, for hosts that show it.
SOM_API const char MODULE_DESCRIPTION[] = "pellow (DIVE) - Somnara module";
