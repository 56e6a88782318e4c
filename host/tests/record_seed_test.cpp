// `record --seed`: every effect module gives byte-identical frames when recorded twice with the
// same seed, and other frames with another seed, so a recording is reproducible on any run.
#include <gtest/gtest.h>

#include "somnara_process.h"

namespace somnara_test {
namespace {

class RecordSeed : public ::testing::TestWithParam<const char*> {
  protected:
    // Records 12 frames of the module into folder `name` and returns every frame's bytes.
    std::vector<std::string> Record(const std::string& name, const std::string& seed) {
        const std::string out = sandbox_.File(name);
        const Outcome outcome =
            sandbox_.Run({"--headless", "--screen", "320x200", "record", GetParam(), "--frames",
                          "12", "--out", out, "--seed", seed});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        std::vector<std::string> frames;
        for (int k = 0; k < 12; ++k) {
            char file[32];
            std::snprintf(file, sizeof file, "/frame-%06d.png", k);
            frames.push_back(ReadFile(out + file));
            EXPECT_FALSE(frames.back().empty()) << out << file;
        }
        return frames;
    }

    HostSandbox sandbox_;
};

TEST_P(RecordSeed, SameSeedGivesTheSameFramesAndAnotherSeedOthers) {
    const auto first = Record("a", "7");
    const auto second = Record("b", "7");
    EXPECT_EQ(first, second);
    const auto other = Record("c", "8");
    EXPECT_NE(first, other);
}

// The plasmas and the fluid draw no random numbers: their frames never depend on the seed.
TEST(RecordSeedless, PlasmasAndFluidAreTheSameWhateverTheSeed) {
    HostSandbox sandbox;
    for (const char* module : {"jorvel", "kessith", "fluid"}) {
        std::vector<std::string> runs;
        for (const char* seed : {"1", "2"}) {
            const std::string out = sandbox.File(std::string(module) + seed);
            const Outcome outcome =
                sandbox.Run({"--headless", "--screen", "320x200", "record", module, "--frames", "3",
                             "--out", out, "--seed", seed});
            ASSERT_EQ(outcome.status, 0) << outcome.err;
            runs.push_back(ReadFile(out + "/frame-000002.png"));
        }
        EXPECT_EQ(runs[0], runs[1]) << module;
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, RecordSeed,
                         ::testing::Values("ambrel", "tarsel", "dastrel", "feltrix", "harnow",
                                           "lorimet", "blobs"));

} // namespace
} // namespace somnara_test
