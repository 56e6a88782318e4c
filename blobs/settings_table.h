// What the blobs setup dialog can change, as one table: the dialog reads its slider's range and
// its texts from here, and the screen-saver program its options.
#pragma once

#include "framework/settings_table.h"
#include "settings.h"

namespace somnara::blobs {

inline constexpr framework::SettingRange kSpeedRange{0, 50};

inline constexpr char kSpeedText[] = "~Speed:";
inline constexpr char kMixRedText[] = "~Red";
inline constexpr char kMixGreenText[] = "~Green";
inline constexpr char kMixBlueText[] = "~Blue";
inline constexpr char kFramedWindowText[] = "Standard (~framed) window";

inline constexpr SomSetting kBlobsSettingTable[] = {
    framework::SliderSetting<uint32_t>("speed", kSpeedText, offsetof(BlobsSettings, speed),
                                       kSpeedRange, "0", "50"),
    framework::BooleanSetting("mix-red", kMixRedText, offsetof(BlobsSettings, mixRed)),
    framework::BooleanSetting("mix-green", kMixGreenText, offsetof(BlobsSettings, mixGreen)),
    framework::BooleanSetting("mix-blue", kMixBlueText, offsetof(BlobsSettings, mixBlue)),
    framework::FramedWindowSetting(kFramedWindowText, offsetof(BlobsSettings, framedWindow)),
};

} // namespace somnara::blobs
