// DosBeep's and WinAlarm's line on standard error where no tone can sound, and SeedTime with and
// without the host's seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

#include "os2/dos.h"
#include "os2/runtime.h"
#include "os2/win.h"
#include "somnara/display.h"
#include "somnara/video.h"
#include "xvfb_server.h"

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

// On a real display with an audio driver that makes no sound, the lines are written too; the
// display thread starts the audio there.
TEST(BeepDeathTest, WritesItsLineOnScreenWhereTheAudioDriverIsSilent) {
    somnara_test::XvfbServer server;
    if (!server.running()) GTEST_SKIP() << "Xvfb is not installed";
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must not start a server of its own
    for (const char* driver : {"dummy", "disk"}) {
        SCOPED_TRACE(driver);
        auto beep = [&] {
            setenv("DISPLAY", server.display().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("SDL_AUDIODRIVER", driver, 1);
            unsetenv("SOMNARA_HEADLESS");
            if (somnara::platform::DisplayIsOffscreen()) std::exit(3);
            DosBeep(500, 20);
            WinAlarm(HWND_DESKTOP, WA_ERROR);
            std::exit(0);
        };
        EXPECT_EXIT(beep(), ::testing::ExitedWithCode(0), "beep 500 Hz 20 ms\nalarm error\n");
    }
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
