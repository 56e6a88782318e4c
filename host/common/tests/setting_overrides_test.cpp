// A run's settings overrides reach the module's live record, on top of its defaults or of the
// stored record, and stay in memory: the profile file is neither created nor changed.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../tests/child_process.h"
#include "host_session.h"
#include "saver_files.h"
#include "setting_overrides.h"
#include "somnara/profile.h"

namespace somnara::host {
namespace {

namespace fs = std::filesystem;

const SomSetting& Setting(const SomSettingsTable& table, const std::string& name) {
    for (uint16_t i = 0; i < table.settingCount; ++i)
        if (name == table.settings[i].name) return table.settings[i];
    throw std::runtime_error("no setting " + name);
}

// The module's live record, as it writes it when asked to store its enabled flag.
std::vector<uint8_t> LiveRecord(Module& module, const std::string& profile, HAB hab, ULONG length) {
    uint32_t enabled = 1;
    module.Call(protocol::kPutEnabled, &enabled);
    std::vector<uint8_t> record(length);
    const HINI ini = PrfOpenProfile(hab, profile.c_str());
    EXPECT_TRUE(
        PrfQueryProfileData(ini, kApplicationName, module.Title().c_str(), record.data(), &length));
    PrfCloseProfile(ini);
    return record;
}

TEST(SettingOverrides, ReachTheLiveRecordOnTopOfTheDefaultsAndStayInMemory) {
    somnara_test::TemporaryFolder folder;
    const std::string profile = folder / "profile.db"; // none yet: the module makes defaults
    std::string problem;
    ASSERT_TRUE(platform::KeepProfileInMemory(profile, profile, problem)) << problem;
    HostOptions options;
    options.modulesDir = SOMNARA_MODULE_DIR;
    options.profilePath = profile;
    const HAB hab = StartSession().anchorBlock;
    Module module("lorimet", options, hab, 0);
    const SaverFacts facts = ReadSaverFacts(module.path(), "somnara-lorimet");
    const SomSettingsTable& table = *facts.table;

    std::vector<uint8_t> expected(table.recordLength, 0);
    table.applyDefaults(expected.data());
    const std::vector<SettingValue> overrides = {
        ParseSettingValue(Setting(table, "speed"), "7"),
        ParseSettingValue(Setting(table, "color"), "00ff80"),
        ParseSettingValue(Setting(table, "speed"), "51"), // the last one wins
    };
    for (const SettingValue& value : overrides)
        ApplySettingValue(expected, value);

    ApplySettingOverrides(module, table, overrides, profile, hab);
    const std::vector<uint8_t> live = LiveRecord(module, profile, hab, table.recordLength);
    // Past the header (its enabled flag was just stored), the record is the defaults overridden.
    constexpr size_t kHeader = 44;
    EXPECT_EQ(std::vector<uint8_t>(live.begin() + kHeader, live.end()),
              std::vector<uint8_t>(expected.begin() + kHeader, expected.end()));
    EXPECT_FALSE(fs::exists(profile));
}

} // namespace
} // namespace somnara::host
