// Drawing, advancing and evaluating the maps' drifting angles (double precision throughout,
// evaluated left to right as the formulas read).
#include "ifs_motion.h"

#include <cmath>
#include <cstdlib>

namespace somnara::harnow {

namespace {

// Keeps fifteen angles in an IfsMotion and turns them into three fixed-point maps. DrawMotion sets
// angles and rates from random(); after that AdvanceMotion moves the angles and BuildTransforms
// only reads them.
constexpr double kPi = 3.141592653589793; // the double nearest pi
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kScale = 55705.6;   // 0.85 in 16.16
constexpr double kShift = 9830400.0; // 150 pixels in 16.16

int32_t Truncate(double value) {
    return static_cast<int32_t>(value);
}

} // namespace

double DrawUniform() {
    // The largest draw is 1999999999 * 5e-10 = 0.9999999995, so 1 is never reached.
    return static_cast<double>(random() % 2000000000) * 5e-10;
}

void DrawMotion(IfsMotion& motion) {
    for (int i = 0; i < kParameters; ++i) {
        motion.phase[i] = DrawUniform() * kTwoPi;
        // Between -1/132 and 1/132 radians, so an angle may turn either way.
        motion.rate[i] = (DrawUniform() - 0.5) * (1.0 / 66.0);
    }
}

void AdvanceMotion(IfsMotion& motion, int similarCount) {
    for (int i = 0; i < kParameters; ++i)
        motion.phase[i] += motion.rate[i];
    // Runs after the addition, or the y angle would keep its own drift for this frame.
    for (int t = 0; t < similarCount && t < kMapCount; ++t)
        motion.phase[5 * t + 1] = motion.phase[5 * t];
}

void BuildTransforms(const IfsMotion& motion, IfsTransform transforms[kMapCount]) {
    for (int t = 0; t < kMapCount; ++t) {
        const double* p = motion.phase + 5 * t;
        IfsTransform& m = transforms[t];
        // With p[0] = pi/2 and p[2] = 0 this is 55705.6, cut to 55705.
        m.m00 = Truncate(kScale * std::sin(p[0]) * std::cos(p[2]));
        m.m01 = Truncate(-kScale * std::sin(p[1]) * std::sin(p[2]));
        m.m10 = Truncate(kScale * std::sin(p[0]) * std::sin(p[2]));
        m.m11 = Truncate(kScale * std::sin(p[1]) * std::cos(p[2]));
        m.tx = Truncate(kShift * std::sin(p[3]));
        m.ty = Truncate(kShift * std::sin(p[4]));
    }
}

} // namespace somnara::harnow
