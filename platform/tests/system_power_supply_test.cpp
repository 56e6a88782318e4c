// Battery power or mains, from a power-supply folder laid out like the kernel's: only a
// discharging battery with no mains supply online slows the display down; whatever cannot be read
// counts as mains.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "system/power_supply.h"

namespace {

namespace fs = std::filesystem;
using somnara::platform::system::OnBatteryPower;

// One supply: its folder's name, its type, and the state file with its value (none: nullptr).
struct Supply {
    const char* name;
    const char* type; // nullptr: no type file
    const char* file;
    const char* value;
};

struct SupplyCase {
    const char* name;
    std::vector<Supply> supplies;
    bool onBattery;
};

void PrintTo(const SupplyCase& c, std::ostream* out) {
    *out << c.name;
}

const Supply kMainsOnline{"AC", "Mains", "online", "1"};
const Supply kMainsOffline{"AC", "Mains", "online", "0"};
const Supply kUsbOnline{"usb", "USB", "online", "1"};
const Supply kDischarging{"BAT0", "Battery", "status", "Discharging"};
const Supply kCharging{"BAT0", "Battery", "status", "Charging"};
const Supply kFull{"BAT1", "Battery", "status", "Full"};
const Supply kUntyped{"BAT2", nullptr, "status", "Discharging"};

const SupplyCase kCases[] = {
    {"NoSupplies", {}, false},
    {"MainsOnline", {kMainsOnline}, false},
    {"DischargingWithMainsOffline", {kMainsOffline, kDischarging}, true},
    {"DischargingAlone", {kDischarging}, true},
    {"MainsWinsOverADischargingBattery", {kMainsOnline, kDischarging}, false},
    {"ChargingIsNoBatteryPower", {kCharging}, false},
    {"FullIsNoBatteryPower", {kFull}, false},
    {"UsbIsNoMains", {kUsbOnline, kDischarging}, true},
    {"ASupplyWithoutATypeIsNone", {kUntyped}, false},
};

class PowerSupply : public ::testing::TestWithParam<SupplyCase> {};

TEST_P(PowerSupply, OnlyADischargingBatteryWithoutMainsIsBatteryPower) {
    std::string folder = (fs::temp_directory_path() / "power-supply-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    for (const Supply& supply : GetParam().supplies) {
        fs::create_directories(fs::path(folder) / supply.name);
        if (supply.type)
            std::ofstream(fs::path(folder) / supply.name / "type") << supply.type << "\n";
        std::ofstream(fs::path(folder) / supply.name / supply.file) << supply.value << "\n";
    }
    EXPECT_EQ(OnBatteryPower(folder), GetParam().onBattery);
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Folders, PowerSupply, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PowerSupplyFolder, AFolderThatCannotBeReadIsMains) {
    EXPECT_FALSE(OnBatteryPower("/nonexistent/power_supply"));
    EXPECT_FALSE(OnBatteryPower(""));
}

} // namespace
