// What the plasma and fluid setup dialog can change, as one table: the dialog reads its texts from
// here, and the screen-saver programs their options.
#pragma once

#include "framework/settings_table.h"
#include "settings.h"

namespace somnara::plasma {

inline constexpr char kResolutionText[] = "~Resolution...";
inline constexpr char kColorTexts[4][17] = {"~First color...", "~Second color...",
                                            "~Third color...", "F~ourth color..."};
inline constexpr char kLowerCpuLoadText[] = "~Lower CPU load";
inline constexpr char kFramedWindowText[] = "Standard (framed) ~window";

inline constexpr SomSetting kPlasmaSettingTable[] = {
    framework::ResolutionSetting(kResolutionText, offsetof(PlasmaSettings, resolution)),
    framework::ColorSetting("color1", kColorTexts[0], offsetof(PlasmaSettings, color1)),
    framework::ColorSetting("color2", kColorTexts[1], offsetof(PlasmaSettings, color2)),
    framework::ColorSetting("color3", kColorTexts[2], offsetof(PlasmaSettings, color3)),
    framework::ColorSetting("color4", kColorTexts[3], offsetof(PlasmaSettings, color4)),
    framework::BooleanSetting("lower-cpu-load", kLowerCpuLoadText,
                              offsetof(PlasmaSettings, lowerCpuLoad)),
    framework::FramedWindowSetting(kFramedWindowText, offsetof(PlasmaSettings, framedWindow)),
};

} // namespace somnara::plasma
