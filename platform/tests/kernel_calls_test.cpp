// DosBeep's line on standard error, and SeedTime with and without the host's seed.
#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>

#include "os2/dos.h"
#include "os2/runtime.h"
#include "somnara/video.h"

namespace {

TEST(Beep, WritesItsLine) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DosBeep(500, 20), ULONG(NO_ERROR));
    EXPECT_EQ(DosBeep(1200, 0), ULONG(NO_ERROR));
    // Only the beep lines: an audio library may have its own say on a machine without sound.
    std::istringstream written(::testing::internal::GetCapturedStderr());
    std::string beeps, line;
    while (std::getline(written, line))
        if (line.rfind("beep ", 0) == 0) beeps += line + "\n";
    EXPECT_EQ(beeps, "beep 500 Hz 20 ms\nbeep 1200 Hz 0 ms\n");
}

TEST(SeedTime, IsTheHostsSeedWhenSetElseTheClock) {
    somnara::platform::SetSeed(12345);
    EXPECT_EQ(SeedTime(), 12345);
    somnara::platform::SetSeed(0);
    EXPECT_EQ(SeedTime(), 0); // a seed of 0 is a seed too
    somnara::platform::SetSeed(std::nullopt);
    const time_t before = std::time(nullptr);
    const time_t seed = SeedTime();
    EXPECT_GE(seed, before);
    EXPECT_LE(seed, std::time(nullptr));
}

} // namespace
