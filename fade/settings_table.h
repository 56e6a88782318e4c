// What the colour-fade setup dialog can change, as one table: the dialog reads its control limits
// and texts from here, and the screen-saver programs their options.
#pragma once

#include "framework/settings_table.h"
#include "settings.h"

namespace somnara::fade {

// Describes the editable settings once for several users. The ranges and texts feed the dialog
// template, the dialog's checks and the table, whose rows tie a text to a field of FadeSettings by
// byte offset. A changed limit or label thus reaches them together.
inline constexpr framework::SettingRange kSliderRange{0, 99}; // both sliders' positions
// Both limits fit the uint8_t field pointCount.
inline constexpr framework::SettingRange kPointCountRange{1, 255};

// In these texts the letter after a tilde is the keyboard mnemonic: "F~inal color..." answers to
// i, while "~First color..." has F.
inline constexpr char kResolutionText[] = "~Resolution...";
inline constexpr char kFirstColorText[] = "~First color...";
inline constexpr char kMiddleColorText[] = "~Middle color...";
inline constexpr char kFinalColorText[] = "F~inal color...";
inline constexpr char kFadeLengthText[] = "F~ade length:";
inline constexpr char kMiddlePositionText[] = "Mi~ddle color position:";
inline constexpr char kPointCountText[] = "~Number of points:";
inline constexpr char kLowerCpuLoadText[] = "~Lower CPU load";
inline constexpr char kFramedWindowText[] = "Standard (framed) ~window";

// A row knows its field just by offset, so the template argument must match the field's type.
// fadeLength is one byte at offset 59; a two-byte type there would also cover middlePosition at
// 60.
inline constexpr SomSetting kFadeSettingTable[] = {
    framework::ResolutionSetting(kResolutionText, offsetof(FadeSettings, resolution)),
    framework::ColorSetting("first-color", kFirstColorText, offsetof(FadeSettings, firstColor)),
    framework::ColorSetting("middle-color", kMiddleColorText, offsetof(FadeSettings, middleColor)),
    framework::ColorSetting("final-color", kFinalColorText, offsetof(FadeSettings, finalColor)),
    framework::SliderSetting<uint8_t>("fade-length", kFadeLengthText,
                                      offsetof(FadeSettings, fadeLength), kSliderRange, "Short",
                                      "Long"),
    framework::SliderSetting<uint8_t>("middle-position", kMiddlePositionText,
                                      offsetof(FadeSettings, middlePosition), kSliderRange, "Start",
                                      "End"),
    framework::NumberFieldSetting<uint8_t>("points", kPointCountText,
                                           offsetof(FadeSettings, pointCount), kPointCountRange),
    framework::BooleanSetting("lower-cpu-load", kLowerCpuLoadText,
                              offsetof(FadeSettings, lowerCpuLoad)),
    framework::FramedWindowSetting(kFramedWindowText, offsetof(FadeSettings, framedWindow)),
};

} // namespace somnara::fade
