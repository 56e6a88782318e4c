// The values of a module's settings as the screen-saver programs take them on their command line
// and write them into configuration files: parsing and checking against the dialog's range,
// writing into a record, and reading a record's value back as option text.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "somnara/settings_table.h"

namespace somnara::host {

// A value outside what the dialog allows; the text says what it allows.
struct RefusedValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A checked value: a number, 0 or 1, 0xRRGGBB, or the index of a select's item.
struct SettingValue {
    const SomSetting* setting;
    int64_t value;
};

// Throws RefusedValue naming the range: "expected a whole number from 0 to 99".
SettingValue ParseSettingValue(const SomSetting& setting, std::string_view text);
void ApplySettingValue(std::span<uint8_t> record, const SettingValue& value);
// The record's value as an option would give it ("half", "ff8000", "99", "1"); empty for a select
// whose fields match none of its items.
std::string SettingValueText(const SomSetting& setting, std::span<const uint8_t> record);
// The dialog's text as a label: the mnemonic marker, a trailing colon and dots removed.
std::string DisplayLabel(const char* dialogText);

} // namespace somnara::host
