// The module definition of the framework's saving tests: the image size from the resolution block
// (400 x 300 before the first start), framedWindow at offset 52 and lowerCpuLoad at offset 56.
#pragma once

#include <cstring>

#include "framework/saving.h"

namespace somnara::framework {

constexpr LONG kFramedOffset = 52;
constexpr LONG kLowerCpuLoadOffset = 56;

// The skeleton every effect follows, drawing nothing.
inline void TestRenderThread(void*) {
    CrashGuard guard;
    while (!StopRequested()) {
        BeginFrame();
        PresentFrame();
        YieldAfterFrame();
    }
}

inline const STRINGRES kTestStrings[] = {{1, "Test (DIVE)"}};
inline const MODULERESOURCES kTestResources = {kTestStrings, 1, nullptr, 0};

const ModuleDefinition kModule = {
    .titleStringId = 1,
    .recordLength = 64,
    .alwaysDisabled = false,
    .applyDefaults = nullptr,
    .setupDialogProc = nullptr,
    .renderThread = TestRenderThread,
    .sizeRule = ImageSizeRule::FromResolutionBlock,
    .fixedWidth = 400,
    .fixedHeight = 300,
    .framedWindowOffset = kFramedOffset,
    .lowerCpuLoadOffset = kLowerCpuLoadOffset,
    .beginSaving = nullptr,
    .endSaving = nullptr,
    .resources = &kTestResources,
    .aboutDialogProc = nullptr,
};

inline void SetRecordWord(LONG offset, uint32_t value) {
    std::memcpy(State().settings + offset, &value, sizeof value);
}

inline void SetResolution(uint8_t mode, int16_t width = 0, int16_t height = 0) {
    ResolutionBlock block = {mode, 0, width, height};
    std::memcpy(State().settings + sizeof(SettingsHeader), &block, sizeof block);
}

// A module that is loaded and not saving, as the host's first requests leave it.
inline void PrepareState() {
    ModuleState& state = State();
    std::strcpy(state.title, "Test (DIVE)");
    state.anchorBlock = 0x77;
    state.ownerWindow = 0x88;
    state.settingsLoaded = 1;
    state.priorityFlag = 0;
    SetResolution(HalfScreenResolution);
    SetRecordWord(kFramedOffset, 0);
    SetRecordWord(kLowerCpuLoadOffset, 0);
}

} // namespace somnara::framework
