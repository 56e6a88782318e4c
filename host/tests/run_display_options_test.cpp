// `somnara run --fps` and `--smooth` on the off-screen desktop, seen in the screenshot: the frame
// rate in the top-left corner only when asked for, and a 64x48 gradient enlarged to 1024x768 as
// exact blocks (no more colours than its palette) unless smoothed.
#include <gtest/gtest.h>

#include <set>

#include "saving_harness.h"

namespace somnara::testing {
namespace {

struct ShotSummary {
    size_t whiteInCorner = 0; // pure white pixels in the top-left 120x40
    size_t colours = 0;       // distinct colours on the whole screen
};

ShotSummary RunAndLook(const std::vector<std::string>& options) {
    TempFolder folder;
    const fs::path profile = WriteGradientProfile(folder.path(), {});
    std::vector<std::string> arguments{"--headless", "--profile",     profile.string(),
                                       "run",        kGradientModule, "--seconds",
                                       "1.5",        "--screenshot",  "s.png"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const Outcome outcome = RunSomnara(arguments, folder.path());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find(" fps;"), std::string::npos) << outcome.out; // the figure
    const Picture shot = ReadPng(folder / "s.png");
    ShotSummary summary;
    if (!shot.ok) return summary;
    std::set<uint32_t> colours;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* p = &shot.pixels[(size_t(y) * shot.width + x) * 3];
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            summary.whiteInCorner += x < 120 && y < 40 && p[0] == 255 && p[1] == 255 && p[2] == 255;
        }
    summary.colours = colours.size();
    return summary;
}

TEST(RunDisplayOptions, FrameRateInTheCornerAndSmoothUpscaleOnlyWhenAskedFor) {
    const ShotSummary plain = RunAndLook({});
    EXPECT_EQ(plain.whiteInCorner, 0u);
    EXPECT_LE(plain.colours, 256u);

    const ShotSummary rate = RunAndLook({"--fps"});
    EXPECT_GT(rate.whiteInCorner, 20u);

    const ShotSummary smooth = RunAndLook({"--smooth"});
    EXPECT_EQ(smooth.whiteInCorner, 0u);
    EXPECT_GT(smooth.colours, 256u);
}

} // namespace
} // namespace somnara::testing
