// The settings record of the blobs module.
#pragma once

#include <cstddef>

#include "framework/settings.h"

namespace somnara::blobs {

struct BlobsSettings {
    framework::SettingsHeader header;
    uint32_t speed;        // slider position 0..50, default 5
    uint32_t mixRed;       // "~Red" mix flag, default 1
    uint32_t mixGreen;     // "~Green" mix flag, default 0
    uint32_t mixBlue;      // "~Blue" mix flag, default 1
    uint32_t framedWindow; // "Standard (~framed) window", default 0
};
static_assert(sizeof(BlobsSettings) == 64);
static_assert(offsetof(BlobsSettings, framedWindow) == 60);

} // namespace somnara::blobs
