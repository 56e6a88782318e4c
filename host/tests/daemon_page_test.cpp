// What XScreenSaver's settings page shows is what is drawn. The page builds the program's command
// from its XML and leaves out every option whose value is the XML's default; the program must
// then draw the XML's defaults whatever the user profile holds. The test builds the command as
// the page does (all values at their defaults), runs it in a window of an Xvfb of its own with a
// profile that differs, and finds what it shows among the frames `somnara record` writes at the
// defaults; without the XML's command the profile's settings show, and no frame matches.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <thread>

#include "../hack/tests/x_display.h"
#include "child_process.h"
#include "saving_harness.h"

namespace somnara_test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

const std::string kBin = SOMNARA_BINARY_DIR "/bin/";
constexpr int kWidth = 160, kHeight = 100; // the blobs image, shown 1:1
constexpr int kRecordedFrames = 400;
const std::string kSeed = "7";

// The command's fixed arguments, as the page puts them first: every <command arg="..."/>.
std::vector<std::string> CommandArguments(const std::string& xml) {
    std::vector<std::string> arguments;
    const std::regex command("<command arg=\"([^\"]*)\"/>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), command);
         it != std::sregex_iterator(); ++it)
        arguments.push_back((*it)[1]);
    return arguments;
}

// Every recorded frame as the window shows it: each index through the frame's palette, each
// image pixel a block of the window's (the image is the window's size or a whole part of it).
std::set<std::vector<uint32_t>> RecordedFrames(const fs::path& folder) {
    std::set<std::vector<uint32_t>> frames;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const somnara::testing::Picture picture = somnara::testing::ReadPng(entry.path());
        if (!picture.ok || picture.width == 0 || kWidth % picture.width != 0 ||
            kHeight % picture.height != 0) {
            ADD_FAILURE() << entry.path() << ": " << picture.width << "x" << picture.height;
            continue;
        }
        const int across = kWidth / picture.width, down = kHeight / picture.height;
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t index = picture.pixels[size_t(y / down) * picture.width + x / across];
                const png_color color = picture.palette.at(index);
                pixels.push_back(uint32_t(color.red) << 16 | uint32_t(color.green) << 8 |
                                 color.blue);
            }
        frames.insert(pixels);
    }
    return frames;
}

bool AnyLit(const std::vector<uint32_t>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; });
}

struct PageCase {
    const char* name;
    bool withTheXmlsCommand; // false: `--root` alone, as before the XML's command had more
    bool matches;            // whether the window shows frames of the defaults
};
void PrintTo(const PageCase& page, std::ostream* out) {
    *out << page.name;
}

class DaemonPage : public ::testing::TestWithParam<PageCase> {
  protected:
    std::map<std::string, std::string> Environment() const {
        return {{"HOME", folder_.path().string()},
                {"XDG_CONFIG_HOME", ""},
                {"XDG_STATE_HOME", ""},
                {"SOMNARA_USER_PROFILE", ""},
                {"SOMNARA_MODULE_PATH", ""},
                {"SDL_AUDIODRIVER", "dummy"}};
    }
    TemporaryFolder folder_;
};

TEST_P(DaemonPage, TheWindowShowsTheXmlsDefaultsWhateverTheProfileHolds) {
    somnara::hack_test::XvfbServer x;
    if (!x.running()) GTEST_SKIP() << "Xvfb is not installed";
    std::map<std::string, std::string> headless = Environment();
    headless.insert({{"SOMNARA_HEADLESS", "1"}, {"SDL_VIDEODRIVER", "offscreen"}});

    // The user's profile, as `somnara setup` leaves it.
    const Ended setup =
        RunToEnd(kBin + "somnara",
                 {"setup", "blobs", "--script",
                  SOMNARA_SOURCE_DIR "/host/tests/testdata/blobs_without_red.script"},
                 folder_, headless);
    ASSERT_EQ(setup.status, 0) << setup.err;
    ASSERT_TRUE(fs::exists(folder_ / ".config/somnara/profile.db"));

    // The defaults, recorded with a profile of their own.
    const std::string frames = folder_ / "frames";
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const Ended recorded =
        RunToEnd(kBin + "somnara",
                 {"--profile", folder_ / "defaults.db", "--screen", size, "record", "blobs",
                  "--frames", std::to_string(kRecordedFrames), "--out", frames, "--seed", kSeed},
                 folder_, headless);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::set<std::vector<uint32_t>> defaults = RecordedFrames(frames);

    // The command as the page builds it with every value at its default: the XML's command alone.
    const Ended xml = RunToEnd(kBin + "somnara-blobs", {"-print-xml"}, folder_, headless);
    ASSERT_EQ(xml.status, 0) << xml.err;
    std::vector<std::string> command = CommandArguments(xml.out);
    ASSERT_EQ(command.front(), "--root");
    if (!GetParam().withTheXmlsCommand) command.resize(1);
    // Reproducible and slow enough that what is shown lies within the recorded frames.
    for (const char* argument : {"--seed", kSeed.c_str(), "--max-fps", "10"})
        command.push_back(argument);

    const Window window = x.CreateWindow(kWidth, kHeight);
    std::map<std::string, std::string> daemon = Environment();
    daemon.insert(
        {{"DISPLAY", x.name()}, {"XSCREENSAVER_WINDOW", somnara::hack_test::HexId(window)}});
    Child program(kBin + "somnara-blobs", command, folder_.path(), "program", daemon);
    // A few different pictures from the first one drawn on.
    std::set<std::vector<uint32_t>> shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shown.size() < 5 && std::chrono::steady_clock::now() < deadline) {
        if (std::vector<uint32_t> pixels = x.Pixels(window); AnyLit(pixels))
            shown.insert(std::move(pixels));
        std::this_thread::sleep_for(milliseconds(20));
    }
    program.Signal(SIGTERM);
    const Ended ended = program.Wait();
    EXPECT_EQ(ended.signal, SIGTERM) << ended.err;
    ASSERT_FALSE(shown.empty()) << "nothing drawn: " << ended.err;
    const size_t matching = std::count_if(
        shown.begin(), shown.end(), [&](const auto& pixels) { return defaults.count(pixels); });
    if (GetParam().matches)
        EXPECT_GT(matching, 0u) << "none of " << shown.size()
                                << " pictures is a frame of the defaults";
    else
        EXPECT_EQ(matching, 0u) << "the profile's settings did not show";
}

INSTANTIATE_TEST_SUITE_P(Commands, DaemonPage,
                         ::testing::Values(PageCase{"TheXmlsCommand", true, true},
                                           PageCase{"RootAloneShowsTheProfile", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace somnara_test
