// A fixture for tests that run once on each instruction set the pixel passes can take on this
// machine (AVX2 where the processor has it, SSE2, straightforward), held to the same results.
#pragma once

#include <gtest/gtest.h>

#include "../src/smoothing_paths.h"

namespace somnara::framework {

class EveryPixelPath : public ::testing::TestWithParam<SmoothingPath> {
  protected:
    void SetUp() override { SetSmoothingPath(GetParam()); }
    void TearDown() override { SetSmoothingPath(SmoothingPath::Fastest); }
};

inline const auto kEveryPixelPath =
    ::testing::Values(SmoothingPath::Fastest, SmoothingPath::Sse2, SmoothingPath::Straight);

} // namespace somnara::framework
