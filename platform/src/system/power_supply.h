// Internal: whether the machine runs on battery power, read from the kernel's power-supply
// folder (/sys/class/power_supply, or $SOMNARA_POWER_SUPPLY laid out the same way).
#pragma once

#include <string>

namespace somnara::platform::system {

// True when no mains supply is online and a battery is discharging. A folder that cannot be read
// counts as mains: nothing is slowed down on a guess.
bool OnBatteryPower(const std::string& powerSupplyFolder);
// The folder to read: $SOMNARA_POWER_SUPPLY when set, else /sys/class/power_supply.
std::string PowerSupplyFolder();

} // namespace somnara::platform::system
