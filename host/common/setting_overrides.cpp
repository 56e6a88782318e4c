// Writing a run's settings overrides into the module's record and having the module reread it.
#include "setting_overrides.h"

namespace somnara::host {

void ApplySettingOverrides(Module& module, const SomSettingsTable& table,
                           const std::vector<SettingValue>& overrides, const std::string& profile,
                           HAB anchorBlock) {
    if (overrides.empty()) return;
    // The first request loads the record, or makes the defaults in memory when there is none.
    const std::string title = module.Title();
    const HINI ini = PrfOpenProfile(anchorBlock, profile.c_str());
    if (ini == 0) throw HostError(1, "the settings kept in memory cannot be opened");
    std::vector<uint8_t> record(table.recordLength);
    ULONG length = table.recordLength;
    const BOOL read =
        PrfQueryProfileData(ini, kApplicationName, title.c_str(), record.data(), &length);
    BOOL written = FALSE;
    if (read && length == table.recordLength) {
        for (const SettingValue& value : overrides)
            ApplySettingValue(record, value);
        written = PrfWriteProfileData(ini, kApplicationName, title.c_str(), record.data(),
                                      table.recordLength);
    }
    PrfCloseProfile(ini);
    if (!written)
        throw HostError(1, "the settings of " + title + " cannot be changed for this run");
    table.reloadSettings();
}

} // namespace somnara::host
