// The module definition the tests of a module on the plasma family's record link against (the
// plasma and the fluid tests): the record's size and flag offsets, the image size from the
// resolution block, and the module's own defaults, render thread and strings.
#pragma once

#include "../family.h"
#include "framework/module.h"

namespace somnara::framework {

// Filled field by field from a value-initialised definition, so that fields this test does not
// care about stay null; constant-initialised, so it is ready before the module's load routine.
constexpr ModuleDefinition PlasmaRecordTestModule(void (*applyDefaults)(BYTE*),
                                                  void (*renderThread)(void*),
                                                  const MODULERESOURCES* resources) {
    ModuleDefinition module{};
    module.titleStringId = 1;
    module.recordLength = sizeof(plasma::PlasmaSettings);
    module.alwaysDisabled = false;
    module.applyDefaults = applyDefaults;
    module.setupDialogProc = nullptr;
    module.renderThread = renderThread;
    module.sizeRule = ImageSizeRule::FromResolutionBlock;
    module.fixedWidth = 400;
    module.fixedHeight = 300;
    module.framedWindowOffset = offsetof(plasma::PlasmaSettings, framedWindow);
    module.lowerCpuLoadOffset = offsetof(plasma::PlasmaSettings, lowerCpuLoad);
    module.beginSaving = nullptr;
    module.endSaving = nullptr;
    module.resources = resources;
    return module;
}

} // namespace somnara::framework
