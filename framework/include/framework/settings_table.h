// Building blocks for the families' settings tables (see somnara/settings_table.h): a range that
// the dialogs and the tables both read, entries for each kind of control, and the resolution
// choice every module with a resolution block shares with the resolution dialog.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "framework/settings.h"
#include "somnara/settings_table.h"

namespace somnara::framework {

// The values a control allows, both ends included.
struct SettingRange {
    int32_t low, high;
    constexpr int32_t Positions() const { return high - low + 1; } // a slider's increments
    constexpr SHORT TextLimit() const { // digits of the largest value, for an entry field
        SHORT digits = 1;
        for (int32_t rest = high; rest >= 10; rest /= 10)
            ++digits;
        return digits;
    }
};

// A numeric field of a record.
template <typename Field> constexpr SomRecordField FieldAt(size_t offset) {
    return {static_cast<uint16_t>(offset), static_cast<uint8_t>(sizeof(Field))};
}

template <typename Field>
constexpr SomSetting SliderSetting(const char* name, const char* label, size_t offset,
                                   SettingRange range, const char* lowLabel = nullptr,
                                   const char* highLabel = nullptr) {
    return {name,
            label,
            SOM_SETTING_SLIDER,
            Field(-1) < Field(0),
            FieldAt<Field>(offset),
            range.low,
            range.high,
            lowLabel,
            highLabel,
            {},
            nullptr,
            0,
            0};
}

template <typename Field>
constexpr SomSetting NumberFieldSetting(const char* name, const char* label, size_t offset,
                                        SettingRange range) {
    return {name,
            label,
            SOM_SETTING_NUMBER_FIELD,
            Field(-1) < Field(0),
            FieldAt<Field>(offset),
            range.low,
            range.high,
            nullptr,
            nullptr,
            {},
            nullptr,
            0,
            0};
}

constexpr SomSetting BooleanSetting(const char* name, const char* label, size_t offset) {
    return {name,
            label,
            SOM_SETTING_BOOLEAN,
            0,
            FieldAt<uint32_t>(offset),
            0,
            1,
            nullptr,
            nullptr,
            {},
            nullptr,
            0,
            0};
}

constexpr SomSetting ColorSetting(const char* name, const char* label, size_t offset) {
    return {name,
            label,
            SOM_SETTING_COLOR,
            0,
            {static_cast<uint16_t>(offset), 3},
            0,
            0,
            nullptr,
            nullptr,
            {},
            nullptr,
            0,
            0};
}

// "Standard (framed) window": the output window with a frame, which only a window of the
// module's own can have.
constexpr SomSetting FramedWindowSetting(const char* label, size_t offset) {
    SomSetting setting = BooleanSetting("framed-window", label, offset);
    setting.ownWindowOnly = 1;
    return setting;
}

// The fixed sizes of the resolution dialog's list, in the order it lists them.
struct ResolutionSize {
    const char* text;
    SHORT width, height;
};
inline constexpr ResolutionSize kResolutionSizes[] = {
    {"320x240", 320, 240},     {"400x300", 400, 300},     {"512x384", 512, 384},
    {"640x480", 640, 480},     {"640x512", 640, 512},     {"800x600", 800, 600},
    {"1024x768", 1024, 768},   {"1152x864", 1152, 864},   {"1280x1024", 1280, 1024},
    {"1600x1200", 1600, 1200}, {"1800x1350", 1800, 1350}, {"1920x1440", 1920, 1440},
    {"2048x1536", 2048, 1536},
};

// The screen, half of it, or one of the fixed sizes; the first two keep the stored custom size.
inline constexpr auto kResolutionItems = [] {
    constexpr size_t count = std::size(kResolutionSizes) + 2;
    std::array<SomSelectItem, count> items{};
    items[0] = {"screen", "Screen resolution", 1, {ScreenResolution, 0, 0}};
    items[1] = {"half", "Half of screen resolution", 1, {HalfScreenResolution, 0, 0}};
    for (size_t i = 0; i < std::size(kResolutionSizes); ++i) {
        const ResolutionSize& size = kResolutionSizes[i];
        items[i + 2] = {size.text, size.text, 3, {CustomResolution, size.width, size.height}};
    }
    return items;
}();

// The resolution block at `offset`; `label` is the text of the button that opens the dialog.
constexpr SomSetting ResolutionSetting(const char* label, size_t offset) {
    return {"resolution",
            label,
            SOM_SETTING_SELECT,
            0,
            {},
            0,
            0,
            nullptr,
            nullptr,
            {FieldAt<uint8_t>(offset + offsetof(ResolutionBlock, resolutionMode)),
             FieldAt<int16_t>(offset + offsetof(ResolutionBlock, resolutionWidth)),
             FieldAt<int16_t>(offset + offsetof(ResolutionBlock, resolutionHeight))},
            kResolutionItems.data(),
            static_cast<uint16_t>(kResolutionItems.size()),
            0};
}

} // namespace somnara::framework
