// The bounds of the host's inputs end to end: numbers of seconds and frames, the size of a dialog
// script, the screen size; each bad value is status 2 with one line naming it. Control characters
// in a name are escaped in the message, and a module that can show no frame ends a recording at
// once.
#include <chrono>

#include "somnara_process.h"

namespace {

using namespace somnara_test;

TEST(HostInputBounds, BadValuesGetStatusTwoAndOneLineNamingThem) {
    HostSandbox sandbox;
    const std::string bigScript = sandbox.File("big.script");
    WriteFile(bigScript, std::string((1 << 20) + 1, '#'));
    const std::string out = sandbox.File("frames");
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> mentions;
    };
    std::vector<Case> cases;
    for (const char* seconds : {"inf", "-inf", "nan", "1e300", "1000001", "-1", "ten", ""}) {
        cases.push_back(
            {{"--headless", "run", "blobs", "--seconds", seconds}, {"--seconds", "0 to 1000000"}});
        cases.push_back({{"demo", "--each", seconds}, {"--each", "0 to 1000000"}});
    }
    for (const char* frames : {"0", "1000001", "4294967295", "-1"})
        cases.push_back({{"record", "blobs", "--frames", frames, "--out", out},
                         {"--frames", frames, "1 to 1000000"}});
    cases.push_back(
        {{"--headless", "setup", "blobs", "--script", bigScript}, {bigScript, "1 MiB"}});
    for (const char* screen : {"0x768", "16385x768", "1024x99999999999"})
        cases.push_back({{"--screen", screen, "list"}, {screen, "1 to 16384"}});
    cases.push_back({{"title", "blo\x1b[2Jbs"}, {"blo\\x1B[2Jbs"}});
    cases.push_back({{"title", "two\nlines"}, {"two\\x0Alines"}});
    // A huge value is shown cut, so that it cannot flood the terminal.
    const std::string huge(100000, '7');
    cases.push_back({{"title", huge}, {std::string(120, '7') + "..."}});
    cases.push_back({{"--headless", "run", "blobs", "--seconds", huge}, {"--seconds 777", "..."}});

    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments)
            shown += argument + " ";
        SCOPED_TRACE(shown);
        const Outcome outcome = sandbox.Run(c.arguments);
        EXPECT_EQ(outcome.status, 2) << outcome.err;
        const std::vector<std::string> lines = Lines(outcome.err);
        ASSERT_EQ(lines.size(), 1u) << outcome.err;
        for (const std::string& mention : c.mentions)
            EXPECT_NE(lines[0].find(mention), std::string::npos) << lines[0];
        for (const char byte : lines[0])
            EXPECT_TRUE(static_cast<unsigned char>(byte) >= 0x20) << lines[0];
        EXPECT_LT(lines[0].size(), 1000u);
    }
    EXPECT_FALSE(fs::exists(out)); // nothing recorded
}

TEST(HostInputBounds, AFractionOfASecondIsTaken) {
    HostSandbox sandbox;
    const Outcome outcome = sandbox.Run({"--headless", "run", "blobs", "--seconds", "0.2"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
}

TEST(HostInputBounds, RecordingAModuleThatCanShowNoFrameEndsAtOnce) {
    HostSandbox sandbox;
    const auto started = std::chrono::steady_clock::now();
    const Outcome outcome =
        sandbox.Run({"record", "pellow", "--frames", "3", "--out", sandbox.File("frames")});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_LT(seconds, 2.0 * 2); // within 2 s, with as much again to spare
    const std::vector<std::string> lines = Lines(outcome.err);
    ASSERT_EQ(lines.size(), 1u) << outcome.err;
    EXPECT_NE(lines[0].find("pellow: the module shows no frames"), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(sandbox.File("frames")));
}

} // namespace
