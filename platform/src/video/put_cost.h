// Internal: what the X server spends on putting parts of a picture, in pixels of a full-width put,
// measured on Xvfb 1920x1080 with tools/xshm/switch_point.cpp.
#pragma once

namespace somnara::platform::video {

// One more put request costs as much as copying this many pixels in one full-width band.
constexpr double kPixelsPerRequest = 4096;
// A pixel of a piece narrower than the picture costs this many band pixels.
constexpr double kPiecePixelCost = 1.0;

inline double PiecesCost(double pixels, double pieces) {
    return pixels * kPiecePixelCost + pieces * kPixelsPerRequest;
}
inline double BandCost(double pixels) {
    return pixels + kPixelsPerRequest;
}

} // namespace somnara::platform::video
