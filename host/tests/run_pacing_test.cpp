// How fast `somnara run` shows frames off screen: at most 60 a second by default, as fast as they
// come with --unpaced, and at most 30 on battery power (a power-supply folder laid out like the
// kernel's, named by $SOMNARA_POWER_SUPPLY). Bounds only: on a busy machine the render thread, at
// idle priority, rightly shows fewer frames than any cap, so a run is held to its cap and to
// showing frames at all. Which supplies count as battery power is the power-supply test's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "saving_harness.h"

namespace somnara::testing {
namespace {

// One supply folder: type plus its state file (online for mains, status for batteries).
struct Supply {
    const char* name;
    const char* type;
    const char* file;
    const char* value;
};

void WriteSupplies(const fs::path& folder, const std::vector<Supply>& supplies) {
    for (const Supply& s : supplies) {
        fs::create_directories(folder / s.name);
        std::ofstream(folder / s.name / "type") << s.type << "\n";
        std::ofstream(folder / s.name / s.file) << s.value << "\n";
    }
}

double FramesPerSecond(const Outcome& outcome) {
    unsigned long long frames = 0;
    double seconds = 0, fps = -1;
    if (std::sscanf(outcome.out.c_str(), "gradient_test_module: %llu frames in %lf s, %lf fps",
                    &frames, &seconds, &fps) != 3)
        return -1;
    return fps;
}

struct PacingCase {
    const char* name;
    bool unpaced;
    std::vector<Supply> supplies;
    double atLeast, below; // frames per second
};

void PrintTo(const PacingCase& c, std::ostream* out) {
    *out << c.name;
}

class RunPacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(RunPacing, ShowsFramesAtTheRateForTheCase) {
    const PacingCase& c = GetParam();
    TempFolder folder;
    const fs::path power = folder / "power_supply";
    fs::create_directories(power);
    WriteSupplies(power, c.supplies);
    setenv("SOMNARA_POWER_SUPPLY", power.c_str(), 1); // the child inherits it
    const fs::path profile = WriteGradientProfile(folder.path(), {});
    std::vector<std::string> arguments{
        "--headless", "--profile", profile.string(), "run", kGradientModule, "--seconds", "1.5"};
    if (c.unpaced) arguments.push_back("--unpaced");
    const Outcome outcome = RunSomnara(arguments, folder.path());
    unsetenv("SOMNARA_POWER_SUPPLY");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const double fps = FramesPerSecond(outcome);
    EXPECT_GE(fps, c.atLeast) << outcome.out;
    EXPECT_LT(fps, c.below) << outcome.out;
}

const Supply kMainsOnline{"AC", "Mains", "online", "1"};
const Supply kMainsOffline{"AC", "Mains", "online", "0"};
const Supply kDischarging{"BAT0", "Battery", "status", "Discharging"};
const Supply kCharging{"BAT0", "Battery", "status", "Charging"};

INSTANTIATE_TEST_SUITE_P(
    Cases, RunPacing,
    ::testing::Values(PacingCase{"SixtyByDefault", false, {kMainsOnline}, 1, 70},
                      PacingCase{"NoSuppliesAtAllIsMains", false, {}, 1, 70},
                      PacingCase{"UnpacedRunsFlatOut", true, {kMainsOnline}, 1, 1e9},
                      PacingCase{"ThirtyOnBattery", false, {kMainsOffline, kDischarging}, 1, 36},
                      PacingCase{
                          "MainsWinsOverABattery", false, {kMainsOnline, kDischarging}, 1, 70},
                      PacingCase{"AChargingBatteryIsNoBatteryPower", false, {kCharging}, 1, 70}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return info.param.name; });

} // namespace
} // namespace somnara::testing
