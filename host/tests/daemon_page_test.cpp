// What XScreenSaver's settings page shows is what is drawn. The page builds the program's command
// from its XML and leaves out every option whose value is the XML's default; the program must
// then draw the XML's defaults whatever the user profile holds. The test builds the command as
// the page does (all values at their defaults), runs it in a window of an Xvfb of its own with a
// profile that differs, and finds what it shows among the frames `somnara record` writes at the
// defaults, and none of it among as many frames recorded with the profile; without the XML's
// command the profile's settings show, and the other way round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// A recorded frame as the window shows it: each index through the frame's palette, each image
// pixel a block of the window's (the image is the window's size or a whole part of it).
std::vector<uint32_t> WindowPixels(const fs::path& png) {
    const somnara::testing::Picture picture = somnara::testing::ReadPng(png);
    if (!picture.ok || picture.width == 0 || kWidth % picture.width != 0 ||
        kHeight % picture.height != 0) {
        ADD_FAILURE() << png << ": " << picture.width << "x" << picture.height;
        return {};
    }
    const int across = kWidth / picture.width, down = kHeight / picture.height;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t index = picture.pixels[size_t(y / down) * picture.width + x / across];
            const png_color color = picture.palette.at(index);
            pixels.push_back(uint32_t(color.red) << 16 | uint32_t(color.green) << 8 | color.blue);
        }
    return pixels;
}

bool AnyLit(const std::vector<uint32_t>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; });
}

using Pictures = std::set<std::vector<uint32_t>>;

struct PageCase {
    const char* name;
    bool withTheXmlsCommand; // false: `--root` alone, as before the XML's command had more
    bool showsTheDefaults;   // whether the window shows frames of the defaults (or the profile's)
};
void PrintTo(const PageCase& page, std::ostream* out) {
    *out << page.name;
}

// How many of the pictures a record holds, and how many of its frames were read to find them.
struct Found {
    size_t pictures = 0;
    size_t frames = 0;
};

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
    std::map<std::string, std::string> Headless() const {
        std::map<std::string, std::string> headless = Environment();
        headless.insert({{"SOMNARA_HEADLESS", "1"}, {"SDL_VIDEODRIVER", "offscreen"}});
        return headless;
    }

    // Records blobs with the given profile options (none: the user's profile) and reads each
    // frame as it is written, up to `limit` frames or, with `untilAllFound`, until every picture
    // is among those read. The record's render thread runs at idle time, which an ordinary
    // user's busy machine may give a frame a second: it draws no more frames than the check
    // reads.
    Found FindAmongRecorded(const Pictures& pictures, const std::vector<std::string>& profile,
                            size_t limit, bool untilAllFound, const std::string& tag) const {
        const std::string frames = folder_ / tag;
        std::vector<std::string> arguments = profile;
        for (const std::string& argument :
             {std::string("--screen"), std::to_string(kWidth) + "x" + std::to_string(kHeight),
              std::string("record"), std::string("blobs"), std::string("--frames"),
              std::to_string(limit), std::string("--out"), frames, std::string("--seed"), kSeed})
            arguments.push_back(argument);
        Child record(kBin + "somnara", arguments, folder_.path(), tag, Headless());
        Pictures missing = pictures;
        Found found;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (found.frames < limit && !(untilAllFound && missing.empty())) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06zu.png", found.frames);
            const fs::path frame = fs::path(frames) / name;
            // Each frame appears whole (written beside it, then renamed).
            if (!fs::exists(frame)) {
                if (!record.Running() && !fs::exists(frame)) break;
                if (std::chrono::steady_clock::now() > deadline) {
                    ADD_FAILURE() << tag << ": " << found.frames << " frames in 90 s";
                    break;
                }
                std::this_thread::sleep_for(milliseconds(20));
                continue;
            }
            missing.erase(WindowPixels(frame));
            ++found.frames;
        }
        found.pictures = pictures.size() - missing.size();
        record.Signal(SIGTERM);
        const Ended ended = record.Wait(std::chrono::seconds(30));
        EXPECT_TRUE(ended.status == 0 || ended.signal == SIGTERM)
            << tag << ": status " << ended.status << ", signal " << ended.signal << ": "
            << ended.err;
        return found;
    }

    TemporaryFolder folder_;
};

TEST_P(DaemonPage, TheWindowShowsTheXmlsDefaultsWhateverTheProfileHolds) {
    somnara::hack_test::XvfbServer x;
    if (!x.running()) GTEST_SKIP() << "Xvfb is not installed";

    // The user's profile, as `somnara setup` leaves it.
    const Ended setup =
        RunToEnd(kBin + "somnara",
                 {"setup", "blobs", "--script",
                  SOMNARA_SOURCE_DIR "/host/tests/testdata/blobs_without_red.script"},
                 folder_, Headless());
    ASSERT_EQ(setup.status, 0) << setup.err;
    ASSERT_TRUE(fs::exists(folder_ / ".config/somnara/profile.db"));

    // The command as the page builds it with every value at its default: the XML's command alone.
    const Ended xml = RunToEnd(kBin + "somnara-blobs", {"-print-xml"}, folder_, Headless());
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
    // A few different pictures: five, or those of the 3 s after the first one drawn on. An
    // idle-time render thread may wait long for its first frame on a busy machine.
    Pictures shown;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (shown.size() < 5 && std::chrono::steady_clock::now() < deadline) {
        if (std::vector<uint32_t> pixels = x.Pixels(window); AnyLit(pixels)) {
            if (shown.empty())
                deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            shown.insert(std::move(pixels));
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    program.Signal(SIGTERM);
    const Ended ended = program.Wait(std::chrono::seconds(30));
    EXPECT_EQ(ended.signal, SIGTERM)
        << (ended.killed ? "still running 30 s after SIGTERM: " : "") << ended.err;
    ASSERT_FALSE(shown.empty()) << "nothing drawn: " << ended.err;

    // Found among the frames of the settings it should show (which also tells how far it drew),
    // and none among as many frames of the others.
    const std::vector<std::string> defaults = {"--profile", folder_ / "defaults.db"}, profile;
    const bool showsTheDefaults = GetParam().showsTheDefaults;
    const Found found = FindAmongRecorded(shown, showsTheDefaults ? defaults : profile,
                                          kRecordedFrames, true, "frames");
    EXPECT_GT(found.pictures, 0u) << "none of " << shown.size() << " pictures is a frame of the "
                                  << (showsTheDefaults ? "defaults" : "profile's settings");
    const Found elsewhere = FindAmongRecorded(shown, showsTheDefaults ? profile : defaults,
                                              found.frames, false, "other-frames");
    EXPECT_EQ(elsewhere.frames, found.frames);
    EXPECT_EQ(elsewhere.pictures, 0u) << "the window shows frames of the "
                                      << (showsTheDefaults ? "profile's settings" : "defaults");
}

INSTANTIATE_TEST_SUITE_P(Commands, DaemonPage,
                         ::testing::Values(PageCase{"TheXmlsCommand", true, true},
                                           PageCase{"RootAloneShowsTheProfile", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace somnara_test
