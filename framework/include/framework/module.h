// What a module of an effect family tells the framework about itself, and the module-wide state
// the framework keeps for it (one instance per process that loads the module).
#pragma once

#include <atomic>
#include <span>

#include "framework/settings.h"
#include "os2/all.h"
#include "somnara/settings_table.h"

namespace somnara::framework {

// How the image size follows at the start of saving.
enum class ImageSizeRule { FromResolutionBlock, Fixed };

struct ModuleDefinition {
    ULONG titleStringId = 1;             // id of the title in the module's string table
    ULONG recordLength;                  // 72, 64, 56 or 44
    bool alwaysDisabled = false;         // the stub: enabled is 0 whatever is stored or asked for
    void (*applyDefaults)(BYTE* record); // every field but the header's version, title, enabled
    PFNWP setupDialogProc;               // dialog 100
    void (*renderThread)(void*);         // the effect's thread body; null for the stub
    ImageSizeRule sizeRule;
    SHORT fixedWidth, fixedHeight; // the fixed image size, or the size before the first start
    LONG framedWindowOffset = -1;  // offset of framedWindow in the record, or -1
    LONG lowerCpuLoadOffset = -1;  // offset of lowerCpuLoad in the record, or -1
    // Replaces the framework's start and end of saving (the stub); null for the common ones.
    void (*beginSaving)() = nullptr;
    void (*endSaving)() = nullptr;
    const MODULERESOURCES* resources;
    // The procedure of the About box (dialog 200): AboutDlgProc where the template's title line is
    // filled in, WinDefDlgProc where it is fixed; null for a module without an About box.
    PFNWP aboutDialogProc;
    // What the setup dialog can change, as the screen-saver programs offer it (SAVER_SETTINGS).
    std::span<const SomSetting> settings = {};
};

// Each module defines exactly one.
extern const ModuleDefinition kModule;

struct ModuleState {
    HMODULE moduleHandle = 0;
    HAB anchorBlock = 0;
    HWND ownerWindow = 0;
    const char* applicationName = nullptr; // the host's pointer, not copied
    char profileFileName[260] = {};        // empty: the user profile
    uint32_t settingsLoaded = 0;
    char title[32] = {};
    alignas(8) BYTE settings[kMaxRecordLength] = {}; // the live record; recordLength bytes used
    LONG priorityFlag = 0;
    LONG idleDelta = 0;
    SHORT imageWidth = 0, imageHeight = 0;
    HDIVE diveInstance = 0;
    ULONG imageBuffer = 0;
    DIVE_CAPS diveCaps = {};
    BYTE diveFormats[120] = {};
    HWND outputWindow = 0, frameWindow = 0;
    bool framedAtStart = false;            // which kind of output window the current run created
    std::atomic<uint32_t> stopFlag{0};     // relaxed: only its own value matters
    std::atomic<uint32_t> frameCounter{0}; // relaxed: compared for equality by the watchdog
    TID renderThreadId = 0, watchdogThreadId = 0;
};

ModuleState& State();

// The live record as the family's layout.
template <typename Record> Record& Settings() {
    static_assert(sizeof(Record) <= kMaxRecordLength);
    return *reinterpret_cast<Record*>(State().settings);
}
inline SettingsHeader& Header() {
    return Settings<SettingsHeader>();
}

// Makes sure title and settings are loaded (once per process).
void EnsureLoaded();

// The 32-bit flag at a record offset, or 0 when the module has none.
uint32_t RecordFlag(LONG offset);

} // namespace somnara::framework
