// The settings record of the plasma modules and the fluid module.
#pragma once

#include <cstddef>

#include "framework/settings.h"

namespace somnara::plasma {

using framework::ColorValue;

struct PlasmaSettings {
    framework::SettingsHeader header;
    framework::ResolutionBlock resolution; // default: half of the screen, custom 400 x 300
    ColorValue color1; // the four colours of the cyclic palette; defaults per module
    ColorValue color2;
    ColorValue color3;
    ColorValue color4;
    uint8_t padding[2];
    uint32_t lowerCpuLoad; // "~Lower CPU load", default 0
    uint32_t framedWindow; // "Standard (framed) ~window", default 0
};
static_assert(sizeof(PlasmaSettings) == 72);
static_assert(offsetof(PlasmaSettings, color1) == 50);
static_assert(offsetof(PlasmaSettings, color4) == 59);
static_assert(offsetof(PlasmaSettings, lowerCpuLoad) == 64);

// Fills the resolution block, colours and flags with the defaults for the given colours.
void ApplyPlasmaDefaults(PlasmaSettings& record, const ColorValue (&colors)[4]);

} // namespace somnara::plasma
