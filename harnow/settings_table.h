// What the IFS setup dialog can change, as one table: the dialog reads its control limits and
// texts from here, and the screen-saver program its options.
#pragma once

#include "framework/settings_table.h"
#include "settings.h"

namespace somnara::harnow {

// Holds limits, texts and option names of the IFS settings once, so that dialog and option table
// agree. Each table entry finds its field by byte offset into IfsSettings. The render thread also
// clamps the stored delay with kFrameDelayRange.
inline constexpr framework::SettingRange kPointCountRange{1, 100000};
inline constexpr framework::SettingRange kFrameDelayRange{2, 99};

// A tilde marks the next character as the mnemonic.
inline constexpr char kResolutionText[] = "~Resolution...";
inline constexpr char kPointCountText[] = "~Number of points:";
inline constexpr char kSkipFramesText[] = "~Skip frames";
inline constexpr char kHiResTimerText[] = "Use hi-res timer";
inline constexpr char kFrameDelayText[] = "Frame delay (ms):";
inline constexpr char kFramedWindowText[] = "Standard (~framed) window";

inline constexpr SomSetting kIfsSettingTable[] = {
    framework::ResolutionSetting(kResolutionText, offsetof(IfsSettings, resolution)),
    framework::NumberFieldSetting<int32_t>("points", kPointCountText,
                                           offsetof(IfsSettings, pointCount), kPointCountRange),
    framework::BooleanSetting("skip-frames", kSkipFramesText, offsetof(IfsSettings, skipFrames)),
    framework::BooleanSetting("hi-res-timer", kHiResTimerText, offsetof(IfsSettings, hiResTimer)),
    framework::NumberFieldSetting<uint16_t>("frame-delay", kFrameDelayText,
                                            offsetof(IfsSettings, frameDelay), kFrameDelayRange),
    framework::FramedWindowSetting(kFramedWindowText, offsetof(IfsSettings, framedWindow)),
};

} // namespace somnara::harnow
