// The stub module's description for the framework: header-only record, never enabled, its own
// start and stop, no render thread. The module and its tests define kModule from it.
#pragma once

#include "family.h"
#include "framework/module.h"

namespace somnara::pellow {

constexpr framework::ModuleDefinition StubModuleDefinition() {
    return {
        .titleStringId = 1,
        .recordLength = sizeof(framework::SettingsHeader),
        .alwaysDisabled = true,
        .applyDefaults = nullptr,
        .setupDialogProc = StubSetupDlgProc,
        .renderThread = nullptr,
        .sizeRule = framework::ImageSizeRule::Fixed,
        .fixedWidth = 320,
        .fixedHeight = 240,
        .framedWindowOffset = -1,
        .lowerCpuLoadOffset = -1,
        .beginSaving = StubBeginSaving,
        .endSaving = StubEndSaving,
        .resources = &kStubResources,
        .aboutDialogProc = nullptr,
    };
}

} // namespace somnara::pellow
