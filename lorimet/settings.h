// The settings record of the glowing-line module.
#pragma once

#include <cstddef>

#include "framework/settings.h"

namespace somnara::lorimet {

struct LorimetSettings {
    framework::SettingsHeader header;
    int32_t speed;         // largest step of a line end in pixels per frame, 1..51, default 3
    uint32_t framedWindow; // "Standard (~framed) window", default 0
    framework::ColorValue lineColor; // brightest colour of the glow, default red 255
    uint8_t padding;
};
static_assert(sizeof(LorimetSettings) == 56);
static_assert(offsetof(LorimetSettings, speed) == 44);
static_assert(offsetof(LorimetSettings, lineColor) == 52);

} // namespace somnara::lorimet
