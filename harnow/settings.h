// The settings record of the IFS module.
#pragma once

#include <cstddef>

#include "framework/settings.h"

namespace somnara::harnow {

struct IfsSettings {
    framework::SettingsHeader header;
    framework::ResolutionBlock resolution; // default: the screen resolution, custom 640 x 480
    uint8_t padding[2];
    int32_t pointCount;  // points plotted per frame, 1..100000, default 20000
    uint32_t skipFrames; // show only every second computed frame, default 0
    uint32_t hiResTimer; // pace frames with the millisecond timer, default 0
    uint16_t frameDelay; // milliseconds after each shown frame with the timer, 2..99, default 10
    uint8_t padding2[2];
    uint32_t framedWindow; // "Standard (~framed) window", default 0
};
static_assert(sizeof(IfsSettings) == 72);
static_assert(offsetof(IfsSettings, pointCount) == 52);
static_assert(offsetof(IfsSettings, frameDelay) == 64);
static_assert(offsetof(IfsSettings, framedWindow) == 68);

} // namespace somnara::harnow
