// Commands that need a display, run without one: no DISPLAY or WAYLAND_DISPLAY, or a DISPLAY
// naming a display number no server listens on. `run`, `cycle` and `setup` without a script end
// with status 2 and one line; headless asked for (an option or the environment) and a scripted
// setup run on the off-screen desktop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "somnara_process.h"

namespace {

using somnara_test::HostSandbox;
using somnara_test::Lines;

// A display number with no server: neither its socket nor its lock file exists.
std::string FreeDisplay() {
    for (int n = 900; n < 1000; ++n)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return ":" + std::to_string(n);
    return ":999";
}

struct NoDisplayCase {
    const char* name;
    bool staleDisplay; // DISPLAY names a display without a server; else DISPLAY is unset
    std::map<std::string, std::string> environment;
    std::vector<std::string> arguments;
    int status;
    const char* message; // in the one line on standard error when the status is 2
};

const std::string kScript = SOMNARA_SOURCE_DIR "/host/tests/testdata/blobs_cancel.script";

const NoDisplayCase kCases[] = {
    {"RunWithoutDisplay", false, {}, {"run", "pellow", "--seconds", "0.2"}, 2, "no display"},
    {"RunWithStaleDisplay", true, {}, {"run", "pellow", "--seconds", "0.2"}, 2, "cannot be opened"},
    {"SetupWithoutDisplay", false, {}, {"setup", "blobs"}, 2, "no display"},
    {"SetupWithStaleDisplay", true, {}, {"setup", "blobs"}, 2, "cannot be opened"},
    {"CycleWithoutDisplay", false, {}, {"cycle", "--each", "0.2"}, 2, "no display"},
    {"CycleWithStaleDisplay", true, {}, {"cycle", "--each", "0.2"}, 2, "cannot be opened"},
    {"ScriptedSetupWithoutDisplay", false, {}, {"setup", "blobs", "--script", kScript}, 0, ""},
    {"ScriptedSetupWithStaleDisplay", true, {}, {"setup", "blobs", "--script", kScript}, 0, ""},
    {"HeadlessOption", true, {}, {"--headless", "run", "pellow", "--seconds", "0.2"}, 0, ""},
    {"HeadlessVariable",
     false,
     {{"SOMNARA_HEADLESS", "1"}},
     {"run", "pellow", "--seconds", "0.2"},
     0,
     ""},
    {"DummyVideoDriver",
     true,
     {{"SDL_VIDEODRIVER", "dummy"}},
     {"run", "pellow", "--seconds", "0.2"},
     0,
     ""},
};

void PrintTo(const NoDisplayCase& c, std::ostream* out) {
    *out << c.name;
}

class NoDisplay : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, NeedsADisplayUnlessHeadless) {
    const NoDisplayCase& c = GetParam();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SOMNARA_HEADLESS", "SDL_VIDEODRIVER"})
        unsetenv(name);
    std::map<std::string, std::string> environment = c.environment;
    if (c.staleDisplay) environment["DISPLAY"] = FreeDisplay();
    HostSandbox sandbox;
    auto outcome = sandbox.Finish(sandbox.Start(c.arguments, 0, environment));
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    if (c.status == 2) {
        ASSERT_EQ(Lines(outcome.err).size(), 1u) << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    } else {
        EXPECT_EQ(outcome.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, NoDisplay, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
