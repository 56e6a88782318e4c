// The drifting parameters of the three maps: fifteen angles, each turning at its own rate, and
// the maps built from them every frame.
#pragma once

#include "plot_attractor.h"

namespace somnara::harnow {

constexpr int kMapCount = 3;
constexpr int kParameters = 5 * kMapCount; // per map: x scale, y scale, rotation, x and y shift

struct IfsMotion {
    double phase[kParameters]; // radians, never reduced
    double rate[kParameters];  // radians per frame
};

// u = (random() mod 2,000,000,000) * 5e-10, uniform in [0, 1).
double DrawUniform();

// phase[i] then rate[i] for i = 0..14: u * 2 pi and (u - 0.5) * (1 / 66).
void DrawMotion(IfsMotion& motion);

// One frame's drift; the first similarCount maps then scale both axes alike.
void AdvanceMotion(IfsMotion& motion, int similarCount);

// The three maps of the current phases, in 16.16, each coefficient truncated toward zero.
void BuildTransforms(const IfsMotion& motion, IfsTransform transforms[kMapCount]);

} // namespace somnara::harnow
