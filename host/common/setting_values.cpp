// Parsing, checking, writing and reading settings values against their table entries.
#include "setting_values.h"

#include <charconv>
#include <cstdio>
#include <optional>

namespace somnara::host {

namespace {

// A width of 0 marks a field that is not there. The end may touch the record's end: offset 2 with
// width 2 fits a record of 4 bytes.
bool FieldFits(std::span<const uint8_t> record, SomRecordField field) {
    return field.width != 0 && size_t(field.offset) + field.width <= record.size();
}

// Little-endian, as the records are stored.
int64_t ReadField(std::span<const uint8_t> record, SomRecordField field, bool isSigned) {
    // The caller cannot tell this 0 from a stored 0, so when a select is matched an absent field
    // agrees only with an item value of 0.
    if (!FieldFits(record, field)) return 0;
    uint64_t bits = 0;
    // Runs from the highest byte down, so the byte at the offset ends up lowest: A0 86 01 00 gives
    // 0x186A0, which is 100000.
    for (int i = field.width - 1; i >= 0; --i)
        bits = (bits << 8) | record[field.offset + i];
    // Sign extension: a one-byte FF has its top bit set and becomes -1. Eight bytes need none, and
    // shifting by 64 bits would be undefined.
    if (isSigned && field.width < 8 && (bits >> (field.width * 8 - 1)) != 0)
        bits |= ~uint64_t(0) << (field.width * 8);
    return static_cast<int64_t>(bits);
}

// Bytes above the field's width are dropped without notice, so the range must have been checked
// before, as ParseSettingValue does for numbers.
void WriteField(std::span<uint8_t> record, SomRecordField field, int64_t value) {
    if (!FieldFits(record, field)) return;
    for (int i = 0; i < field.width; ++i)
        record[field.offset + i] = static_cast<uint8_t>(uint64_t(value) >> (8 * i));
}

// Takes the text only when from_chars uses all of it: "5 " and "0x10" in base 10 stop early, and a
// number too large for int64_t comes back as an error. A leading minus is accepted.
std::optional<int64_t> WholeNumber(std::string_view text, int base = 10) {
    int64_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // The empty test comes first because the second one reads a character.
    if (first == last || *first == '+') return std::nullopt;
    const auto [stop, error] = std::from_chars(first, last, value, base);
    if (error != std::errc() || stop != last) return std::nullopt;
    return value;
}

std::string ItemNames(const SomSetting& setting) {
    std::string names;
    for (uint16_t i = 0; i < setting.itemCount; ++i)
        names += (i ? ", " : "") + std::string(setting.items[i].name);
    return names;
}

} // namespace

// The result points at the setting passed in, so that setting must outlive it.
SettingValue ParseSettingValue(const SomSetting& setting, std::string_view text) {
    switch (setting.kind) {
    case SOM_SETTING_SLIDER:
    case SOM_SETTING_NUMBER_FIELD: {
        const std::optional<int64_t> number = WholeNumber(text);
        if (!number || *number < setting.low || *number > setting.high)
            throw RefusedValue("expected a whole number from " + std::to_string(setting.low) +
                               " to " + std::to_string(setting.high));
        return {&setting, *number};
    }
    case SOM_SETTING_BOOLEAN: // given as -name or -no-name
        if (text == "1" || text == "0") return {&setting, text == "1"};
        throw RefusedValue("expected 1 or 0");
    case SOM_SETTING_COLOR: {
        // A shell takes an unquoted '#' for a comment, so it is accepted but never written.
        if (text.starts_with('#')) text.remove_prefix(1);
        // The minus is refused here because WholeNumber would take it: "-f8000" also has six
        // characters.
        const std::optional<int64_t> rgb =
            text.size() == 6 && text.front() != '-' ? WholeNumber(text, 16) : std::nullopt;
        if (!rgb) throw RefusedValue("expected a colour as rrggbb in hex, such as ff8000");
        return {&setting, *rgb};
    }
    case SOM_SETTING_SELECT:
        // The value kept is the item's index, not what the item writes; ApplySettingValue looks
        // the item up again.
        for (uint16_t i = 0; i < setting.itemCount; ++i)
            if (text == setting.items[i].name) return {&setting, i};
        throw RefusedValue("expected one of " + ItemNames(setting));
    }
    throw RefusedValue("the module describes this setting with an unknown kind");
}

// Changes only the setting's own bytes and checks no range. A select's value is used directly as
// an index, so it must come from ParseSettingValue.
void ApplySettingValue(std::span<uint8_t> record, const SettingValue& value) {
    const SomSetting& setting = *value.setting;
    switch (setting.kind) {
    case SOM_SETTING_SLIDER:
    case SOM_SETTING_NUMBER_FIELD:
    case SOM_SETTING_BOOLEAN:
        WriteField(record, setting.field, value.value);
        break;
    case SOM_SETTING_COLOR: // blue, green, red
        // The check covers the field's declared width, while three bytes are written below: a
        // colour field has to be 3 wide.
        if (!FieldFits(record, setting.field)) break;
        record[setting.field.offset] = uint8_t(value.value);
        record[setting.field.offset + 1] = uint8_t(value.value >> 8);
        record[setting.field.offset + 2] = uint8_t(value.value >> 16);
        break;
    case SOM_SETTING_SELECT: {
        const SomSelectItem& item = setting.items[value.value];
        // Only the item's own fields are written; the select's remaining fields keep what the
        // record held.
        for (uint8_t i = 0; i < item.fieldCount && i < SOM_SELECT_MAX_FIELDS; ++i)
            WriteField(record, setting.selectFields[i], item.values[i]);
        break;
    }
    }
}

std::string SettingValueText(const SomSetting& setting, std::span<const uint8_t> record) {
    switch (setting.kind) {
    case SOM_SETTING_SLIDER:
    case SOM_SETTING_NUMBER_FIELD:
        return std::to_string(ReadField(record, setting.field, setting.isSigned));
    case SOM_SETTING_BOOLEAN:
        return ReadField(record, setting.field, false) != 0 ? "1" : "0";
    case SOM_SETTING_COLOR: {
        if (!FieldFits(record, setting.field)) return "";
        const uint8_t* bgr = record.data() + setting.field.offset;
        char text[8];
        std::snprintf(text, sizeof text, "%02x%02x%02x", bgr[2], bgr[1], bgr[0]);
        return text;
    }
    case SOM_SETTING_SELECT:
        // The first item whose fields all match; "screen" and "half" write the mode alone.
        for (uint16_t i = 0; i < setting.itemCount; ++i) {
            const SomSelectItem& item = setting.items[i];
            bool matches = true;
            // Fields are read as signed, so a two-byte FF FF compares as -1. Fields the item does
            // not write are not compared.
            for (uint8_t f = 0; f < item.fieldCount && f < SOM_SELECT_MAX_FIELDS; ++f)
                matches =
                    matches && ReadField(record, setting.selectFields[f], true) == item.values[f];
            if (matches) return item.name;
        }
        return "";
    }
    // A kind without a case gives empty text here, where ParseSettingValue throws.
    return "";
}

std::string DisplayLabel(const char* dialogText) {
    std::string label;
    for (const char* c = dialogText; *c; ++c)
        if (*c != '~') label += *c;
    // Removes a whole run at the end, so "color..." loses all three dots; colons and dots further
    // in stay.
    while (!label.empty() && (label.back() == ':' || label.back() == '.'))
        label.pop_back();
    return label;
}

} // namespace somnara::host
