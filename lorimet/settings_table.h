// What the Lorimet setup dialog can change, as one table: the dialog reads its slider's range and
// its texts from here, and the screen-saver program its options.
#pragma once

#include "framework/settings_table.h"
#include "settings.h"

namespace somnara::lorimet {

// Stored speeds; the slider's position 0 stands for the lowest.
inline constexpr framework::SettingRange kSpeedRange{1, 51};

inline constexpr char kSpeedText[] = "~Speed:";
inline constexpr char kSpeedLowText[] = "slow";
inline constexpr char kSpeedHighText[] = "fast";
inline constexpr char kColorText[] = "~Color...";
inline constexpr char kFramedWindowText[] = "Standard (~framed) window";

inline constexpr SomSetting kLorimetSettingTable[] = {
    framework::SliderSetting<int32_t>("speed", kSpeedText, offsetof(LorimetSettings, speed),
                                      kSpeedRange, kSpeedLowText, kSpeedHighText),
    framework::ColorSetting("color", kColorText, offsetof(LorimetSettings, lineColor)),
    framework::FramedWindowSetting(kFramedWindowText, offsetof(LorimetSettings, framedWindow)),
};

} // namespace somnara::lorimet
