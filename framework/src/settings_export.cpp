// The module's settings table for the screen-saver programs, exported beside SAVER_PROC.
#include "framework/module.h"

namespace {

using somnara::framework::kModule;

void ReloadSettings() {
    somnara::framework::LoadAndValidateSettings();
}

} // namespace

// Filled from the module definition when the library is loaded, before dlopen returns.
SOM_API const SomSettingsTable SAVER_SETTINGS = {
    kModule.recordLength,
    kModule.applyDefaults,
    ReloadSettings,
    kModule.settings.data(),
    static_cast<uint16_t>(kModule.settings.size()),
};
