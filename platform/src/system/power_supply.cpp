// Battery or mains, from the kernel's power-supply folder: each supply is a folder with a `type`
// file (Mains, Battery, USB, ...), mains ones with `online` (1 or 0), batteries with `status`
// (Charging, Discharging, Full, ...).
#include "system/power_supply.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace somnara::platform::system {
namespace {

// The first word of a small attribute file; empty when it cannot be read.
std::string Attribute(const std::filesystem::path& supply, const char* name) {
    std::ifstream in(supply / name);
    std::string word;
    in >> word;
    return word;
}

} // namespace

bool OnBatteryPower(const std::string& powerSupplyFolder) {
    namespace fs = std::filesystem;
    std::error_code error;
    bool mainsOnline = false, batteryDischarging = false;
    for (fs::directory_iterator it(powerSupplyFolder, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path supply = it->path();
        const std::string type = Attribute(supply, "type");
        if (type == "Mains" && Attribute(supply, "online") == "1") mainsOnline = true;
        if (type == "Battery" && Attribute(supply, "status") == "Discharging")
            batteryDischarging = true;
    }
    return !mainsOnline && batteryDischarging;
}

std::string PowerSupplyFolder() {
    const char* folder = std::getenv("SOMNARA_POWER_SUPPLY");
    return folder && *folder ? folder : "/sys/class/power_supply";
}

} // namespace somnara::platform::system
