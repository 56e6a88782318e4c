// The settings record of the gradient test module: the common header and resolution block, the
// output-window and yield flags every effect has, and a switch that makes its render thread divide
// by zero (to prove that only access violations are caught).
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/settings.h"

namespace somnara::gradient {

struct GradientSettings {
    framework::SettingsHeader header;      // offset 0
    framework::ResolutionBlock resolution; // 44; default: half the screen
    uint8_t padding[2];
    uint32_t framedWindow;  // 52; default 0: borderless
    uint32_t lowerCpuLoad;  // 56; default 0
    uint32_t divideAtFrame; // 60; 0: never, else the frame (1 = the first) that divides by zero
};
static_assert(sizeof(GradientSettings) == 64);
static_assert(offsetof(GradientSettings, framedWindow) == 52);
static_assert(offsetof(GradientSettings, divideAtFrame) == 60);

inline constexpr const char* kGradientTitle = "Gradient test (DIVE)";

// Pixel (x, y) of frame k (k from 0), and the palette the module shows it through.
inline uint8_t GradientPixel(uint32_t x, uint32_t y, uint32_t frame) {
    return static_cast<uint8_t>(x + y + frame);
}
inline RGB2 GradientPaletteEntry(uint32_t index) {
    return {static_cast<BYTE>(index), static_cast<BYTE>(index ^ 0x55),
            static_cast<BYTE>(255 - index), 0};
}

} // namespace somnara::gradient
