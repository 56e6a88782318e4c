// Stops from outside, black-box, headless and on an X server of the test's own: SIGTERM, SIGINT
// and SIGHUP end `somnara run`, `setup` and `record` as a key or Cancel would (what such a stop
// prints is printed) and the process dies of the signal within the bound; a screen-saver program
// survives a long SIGSTOP.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "hack_process.h"
#include "x_display.h"

namespace somnara::hack_test {
namespace {

using std::chrono::milliseconds;
constexpr milliseconds kSomnaraStopBound{300};
constexpr milliseconds kStartup{700};          // long enough for a run to be under way
constexpr milliseconds kOnScreenStartup{1500}; // the same with a display to open

struct SomnaraStopCase {
    const char* name;
    std::vector<std::string> arguments;
    int signalNumber;
    const char* printed;   // the start of the last line standard output holds
    bool onScreen = false; // on an Xvfb, in real SDL windows, where SDL once swallowed signals
};

void PrintTo(const SomnaraStopCase& c, std::ostream* out) {
    *out << c.name;
}

const SomnaraStopCase kSomnaraStops[] = {
    {"RunSigterm", {"run", "fluid"}, SIGTERM, "fluid: "},
    {"RunSigint", {"run", "blobs"}, SIGINT, "blobs: "},
    {"RunSighup", {"run", "harnow"}, SIGHUP, "harnow: "},
    {"SetupSigterm", {"setup", "fluid"}, SIGTERM, "0"},
    {"RecordSigint",
     {"record", "fluid", "--frames", "1000000", "--out", "frames"},
     SIGINT,
     "fluid: "},
    {"RunOnScreenSigint", {"run", "fluid"}, SIGINT, "fluid: ", true},
    {"SetupOnScreenSigterm", {"setup", "blobs"}, SIGTERM, "0", true},
};

class HackSomnaraStop : public ::testing::TestWithParam<SomnaraStopCase> {};

TEST_P(HackSomnaraStop, PrintsWhatAStopPrintsAndDiesOfTheSignal) {
    const SomnaraStopCase& c = GetParam();
    Sandbox sandbox;
    std::optional<XvfbServer> server;
    std::map<std::string, std::string> environment;
    if (c.onScreen) {
        server.emplace();
        ASSERT_TRUE(server->running()) << "Xvfb did not start";
        environment["DISPLAY"] = server->name();
        environment["SDL_VIDEODRIVER"] = "x11";
        environment["SOMNARA_HEADLESS"] = ""; // unset: the real display
    }
    const pid_t child = sandbox.Start(Program("somnara"), c.arguments, environment);
    std::this_thread::sleep_for(c.onScreen ? kOnScreenStartup : kStartup);
    const auto sent = Clock::now();
    kill(child, c.signalNumber);
    const Ended ended = sandbox.Finish(child, milliseconds(10000));
    EXPECT_FALSE(ended.exited) << "status " << ended.status << ": " << ended.err;
    EXPECT_EQ(ended.signal, c.signalNumber) << ended.err;
    EXPECT_LT(MillisecondsUntil(ended, sent), EndBound(kSomnaraStopBound).count());
    ASSERT_FALSE(ended.out.empty());
    const std::string last = ended.out.substr(ended.out.rfind('\n', ended.out.size() - 2) + 1);
    EXPECT_EQ(last.rfind(c.printed, 0), 0u) << ended.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, HackSomnaraStop, ::testing::ValuesIn(kSomnaraStops),
                         [](const auto& info) { return std::string(info.param.name); });

// mate- and xfce4-screensaver stop their savers while the unlock dialog is up.
TEST(HackPause, LongStopDoesNotEndTheProgram) {
    Sandbox sandbox;
    const pid_t child = sandbox.Start(Program("somnara-fluid"), {});
    std::this_thread::sleep_for(kStartup);
    kill(child, SIGSTOP);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    kill(child, SIGCONT);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "it ended after the pause";
    kill(child, SIGTERM);
    const Ended ended = sandbox.Finish(child, milliseconds(10000));
    EXPECT_EQ(ended.signal, SIGTERM) << ended.err;
    EXPECT_EQ(ended.err, "");
}

TEST(HackCrash, EndsWithStatusOneAndALogInTheStateFolder) {
    Sandbox sandbox;
    const Ended ended = sandbox.Run(Program("somnara-fluid"), {"-fault-after", "5"});
    EXPECT_TRUE(ended.exited) << "signal " << ended.signal;
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(LineCount(ended.err), 1u) << ended.err;
    EXPECT_TRUE(fs::exists(sandbox.home() / ".local/state/somnara/crash.log"));
    EXPECT_FALSE(fs::exists(sandbox.file("crash.log"))) << "written in the working folder";
}

} // namespace
} // namespace somnara::hack_test
