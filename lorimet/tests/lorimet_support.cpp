// The module definition the lorimet module's tests link against.
#include "family.h"
#include "framework/module.h"
#include "settings.h"

namespace somnara::framework {

const ModuleDefinition kModule = {
    .titleStringId = 1,
    .recordLength = sizeof(lorimet::LorimetSettings),
    .alwaysDisabled = false,
    .applyDefaults = lorimet::ApplyLorimetDefaults,
    .setupDialogProc = nullptr, // the dialog is not under test here
    .renderThread = lorimet::LorimetRenderThread,
    .sizeRule = ImageSizeRule::Fixed,
    .fixedWidth = 320,
    .fixedHeight = 240,
    .framedWindowOffset = offsetof(lorimet::LorimetSettings, framedWindow),
    .lowerCpuLoadOffset = -1,
    .beginSaving = nullptr,
    .endSaving = nullptr,
    .resources = &lorimet::kLorimetResources,
    .aboutDialogProc = nullptr,
};

} // namespace somnara::framework
