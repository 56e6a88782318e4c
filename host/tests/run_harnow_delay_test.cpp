// A harnow record holding a frame delay far above the dialog's range, with the timer on: `run`
// still ends when its seconds are up, and the stored bytes stay as they were.
#include <chrono>

#include "somnara_process.h"

namespace {

using namespace somnara_test;

TEST(RunHarnowDelay, AnOversizedStoredDelayDoesNotHoldUpTheStop) {
    HostSandbox sandbox;
    const std::string profile = sandbox.File("p.db");
    ASSERT_EQ(sandbox.Run({"--profile", profile, "enabled", "harnow"}).status, 0);
    // hiResTimer (bytes 60..63) on, frameDelay (64..65) 65535 ms.
    const std::string sql = "UPDATE profile SET value = substr(value, 1, 60) || x'01000000' || "
                            "x'FFFF' || substr(value, 67) WHERE key = 'Harnow (DIVE)'";
    const std::string command = "sqlite3 '" + profile + "' \"" + sql + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<uint8_t> stored = HostSandbox::Values(profile).at("Somnara/Harnow (DIVE)");
    ASSERT_EQ(stored.size(), 72u);
    ASSERT_EQ(stored[64], 0xFF);

    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome =
        sandbox.Run({"--profile", profile, "--headless", "run", "harnow", "--seconds", "1"});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // One second of saving, and a generous margin for start-up and stop under sanitizers; the
    // stored delay would be 65 s per frame.
    EXPECT_LT(elapsed, std::chrono::seconds(8));
    EXPECT_EQ(HostSandbox::Values(profile).at("Somnara/Harnow (DIVE)"), stored);
}

} // namespace
