// The settings record of the colour-fade modules.
#pragma once

#include <cstddef>

#include "framework/settings.h"

namespace somnara::fade {

using framework::ColorValue;

struct FadeSettings {
    framework::SettingsHeader header;
    framework::ResolutionBlock resolution; // default: half of the screen, custom 400 x 300
    ColorValue firstColor;                 // default black
    ColorValue middleColor;                // default blue 255, green 80, red 0
    ColorValue finalColor;                 // default blue 255, green 210, red 155
    uint8_t fadeLength;                    // slider position 0..99, default 99
    uint8_t middlePosition;                // slider position 0..99, default 49
    uint8_t pointCount; // 1..255, default 3 (outline modules) or 25 (dot modules)
    uint8_t padding[2];
    uint32_t lowerCpuLoad; // "~Lower CPU load", default 0
    uint32_t framedWindow; // "Standard (framed) ~window", default 0
};
static_assert(sizeof(FadeSettings) == 72);
static_assert(offsetof(FadeSettings, firstColor) == 50);
static_assert(offsetof(FadeSettings, fadeLength) == 59);
static_assert(offsetof(FadeSettings, lowerCpuLoad) == 64);
static_assert(offsetof(FadeSettings, framedWindow) == 68);

} // namespace somnara::fade
