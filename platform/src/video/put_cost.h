// Internal: what the X server spends on putting parts of a picture, in pixels of one full-width
// put. Measured on Xvfb 1920x1080 with build/bin/xshm-switch-point: a whole put 0.6-0.8 ms (about
// 0.36 ns a pixel), each further request about 0.5 us, and the pixels of pieces an eighth of the
// width wide 1.2-1.4 times a band's; so 40 pieces spread over the picture cost as much as the
// whole put once they cover about three quarters of it, and less than a band of their lines
// while they cover up to about 1 / 1.3 of it.
#pragma once

namespace somnara::platform::video {

// One more put request costs as much as copying this many pixels in one full-width band.
constexpr double kPixelsPerRequest = 1500;
// A pixel of a piece narrower than the picture costs this many band pixels.
constexpr double kPiecePixelCost = 1.3;

inline double PiecesCost(double pixels, double pieces) {
    return pixels * kPiecePixelCost + pieces * kPixelsPerRequest;
}
inline double BandCost(double pixels) {
    return pixels + kPixelsPerRequest;
}

} // namespace somnara::platform::video
