// `somnara record`: every frame the module shows, as indexed PNGs or one GIF, with exactly the
// module's image and palette; and bad input refused with status 2 before anything is written.
#include <gtest/gtest.h>

#include "saving_harness.h"

namespace somnara::testing {
namespace {

// The two sizes differ, so a recording with width and height swapped fails the size checks.
constexpr int kWidth = 24, kHeight = 10; // small, so every pixel of every frame is checked

// Writes the profile into the test's own folder and returns its path, so the folder has to outlive
// each run that uses the profile.
fs::path Profile(const TempFolder& folder) {
    return WriteGradientProfile(folder.path(), {.width = kWidth, .height = kHeight});
}

// Checks the files on disk against the gradient functions, which give the expected palette entry
// for an index and the expected pixel for a position and frame number.
TEST(RecordFrames, PngFramesAreTheImageAndPaletteOfEachBlit) {
    TempFolder folder;
    const Outcome outcome = RunSomnara({"--profile", Profile(folder).string(), "record",
                                        kGradientModule, "--frames", "40", "--out", "frames"},
                                       folder.path());
    ASSERT_TRUE(outcome.exited);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("gradient_test_module: 40 frames written"), std::string::npos)
        << outcome.out;
    // Numbering starts at 0, so 40 frames are frame-000000.png to frame-000039.png.
    for (int k = 0; k < 40; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "frames/frame-%06d.png", k);
        SCOPED_TRACE(name);
        const Picture frame = ReadPng(folder / name);
        ASSERT_TRUE(frame.ok);
        // Colour type and depth are checked apart from the colours: a picture converted to RGB
        // could look the same and still not hold the module's own indices.
        ASSERT_EQ(frame.colorType, PNG_COLOR_TYPE_PALETTE);
        ASSERT_EQ(frame.bitDepth, 8);
        // The sizes are asserted before the pixel loop, whose index y * kWidth + x runs up to 9 *
        // 24 + 23 = 239 and would pass the end of a smaller picture.
        ASSERT_EQ(frame.width, kWidth);
        ASSERT_EQ(frame.height, kHeight);
        // A PNG palette may be shorter than 256 entries, and the loop below reads up to entry 255.
        ASSERT_EQ(frame.palette.size(), 256u);
        for (int i = 0; i < 256; ++i) {
            const RGB2 entry = gradient::GradientPaletteEntry(i);
            ASSERT_EQ(frame.palette[i].red, entry.bRed) << i;
            ASSERT_EQ(frame.palette[i].green, entry.bGreen) << i;
            ASSERT_EQ(frame.palette[i].blue, entry.bBlue) << i;
        }
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(frame.pixels[y * kWidth + x], gradient::GradientPixel(x, y, k))
                    << x << "," << y; // frame k is the k-th blit: none dropped
    }
    // Number 40 would be a 41st frame, so the recording has to stop exactly at the requested
    // count.
    EXPECT_FALSE(fs::exists(folder / "frames/frame-000040.png"));
}

// With the gif format --out still names a folder, and all the frames go into one frames.gif inside
// it.
TEST(RecordFrames, GifHoldsEveryFrameWithItsPalette) {
    TempFolder folder;
    const Outcome outcome =
        RunSomnara({"--profile", Profile(folder).string(), "record", kGradientModule, "--frames",
                    "12", "--out", "anim", "--format", "gif"},
                   folder.path());
    ASSERT_TRUE(outcome.exited);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const GifFrames gif = ReadGif(folder / "anim/frames.gif");
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.width, kWidth);
    EXPECT_EQ(gif.height, kHeight);
    ASSERT_EQ(gif.frames.size(), 12u);
    for (size_t k = 0; k < gif.frames.size(); ++k) {
        SCOPED_TRACE(k);
        // A GIF can carry a colour table for each frame, so the palette is compared for every k
        // and not just for the first.
        ASSERT_EQ(gif.palettes[k].size(), 256u);
        for (int i = 0; i < 256; ++i) {
            const RGB2 entry = gradient::GradientPaletteEntry(i);
            ASSERT_EQ(gif.palettes[k][i].Red, entry.bRed);
            ASSERT_EQ(gif.palettes[k][i].Green, entry.bGreen);
            ASSERT_EQ(gif.palettes[k][i].Blue, entry.bBlue);
        }
        // One index per pixel, 24 * 10 = 240, asserted first because the loop below indexes
        // without a bounds check.
        ASSERT_EQ(gif.frames[k].size(), size_t(kWidth * kHeight));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(gif.frames[k][y * kWidth + x], gradient::GradientPixel(x, y, k));
    }
}

TEST(RecordFrames, ScreenOfTooFewColoursBeepsAndWritesNothing) {
    TempFolder folder;
    const Outcome outcome =
        RunSomnara({"--profile", Profile(folder).string(), "record", kGradientModule, "--frames",
                    "3", "--out", "frames", "--depth", "4"},
                   folder.path());
    ASSERT_TRUE(outcome.exited);
    // Status 1 sets this failure apart from the status 2 that refused input gets in the next test.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("beep 500 Hz 500 ms\n"), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(folder / "frames")) << "the folder it made is gone again";
}

// A desktop with a side of one pixel (a daemon's window may be that small): every module starts
// with an image of at least a pixel a side and writes every frame.
class RecordTinyDesktop : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordTinyDesktop, EveryModuleWritesEveryFrame) {
    for (const char* screen : {"1x1", "1x40", "40x1"}) {
        SCOPED_TRACE(screen);
        TempFolder folder;
        const Outcome outcome = RunSomnara({"--headless", "--screen", screen, "record", GetParam(),
                                            "--frames", "5", "--out", "frames"},
                                           folder.path());
        ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err.find("beep"), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find("could not start"), std::string::npos) << outcome.err;
        for (int k = 0; k < 5; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "frames/frame-%06d.png", k);
            const Picture frame = ReadPng(folder / name);
            ASSERT_TRUE(frame.ok) << name;
            EXPECT_GE(frame.width, 1) << name;
            EXPECT_GE(frame.height, 1) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, RecordTinyDesktop,
                         ::testing::Values("ambrel", "tarsel", "dastrel", "feltrix", "harnow",
                                           "jorvel", "kessith", "fluid", "lorimet", "blobs"));

TEST(RecordFrames, BadInputIsRefusedBeforeAnythingIsWritten) {
    TempFolder folder;
    // A regular file standing where some cases want a folder. The temporary stream closes at the
    // end of this statement, so the content is on disk before the first run.
    std::ofstream(folder / "a-file") << "x";
    const std::string profile = Profile(folder).string();
    // One refused command line: mention is the text the error message has to contain, and an empty
    // out skips the check that the folder is absent.
    struct Case {
        std::vector<std::string> arguments;
        std::string mention;
        std::string out; // the --out folder, which must not be there afterwards
    };
    // Each relative output folder has its own name, so one left behind by a case cannot be
    // mistaken for another's. The a-file case leaves out empty because that path exists
    // beforehand, and the last case omits --frames altogether.
    const Case cases[] = {
        {{"--screen", "0x0", "record", kGradientModule, "--frames", "3", "--out", "o1"},
         "--screen 0x0",
         "o1"},
        {{"record", kGradientModule, "--frames", "0", "--out", "o2"}, "--frames 0", "o2"},
        {{"record", kGradientModule, "--frames", "-4", "--out", "o3"}, "--frames -4", "o3"},
        {{"record", kGradientModule, "--frames", "3", "--out", "a-file/o4"},
         "a-file/o4",
         "a-file/o4"},
        {{"record", kGradientModule, "--frames", "3", "--out", "a-file"}, "a-file", ""},
        {{"record", kGradientModule, "--frames", "3", "--out", "/proc/somnara-o5"},
         "/proc/somnara-o5",
         "/proc/somnara-o5"},
        {{"record", kGradientModule, "--frames", "3", "--out", "o6", "--format", "bmp"},
         "bmp",
         "o6"},
        {{"record", "no-such-module", "--frames", "3", "--out", "o7"}, "no-such-module", "o7"},
        {{"record", kGradientModule, "--out", "o8"}, "--frames", "o8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mention);
        // The profile option goes in front because each case brings its own command, some with
        // further options before it.
        std::vector<std::string> arguments = {"--profile", profile};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Outcome outcome = RunSomnara(arguments, folder.path());
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 2) << outcome.err;
        // The refusal is a single line, so a usage text printed along with it would fail here.
        EXPECT_EQ(CountLines(outcome.err), 1u) << outcome.err;
        EXPECT_NE(outcome.err.find(c.mention), std::string::npos) << outcome.err;
        if (!c.out.empty()) {
            // The /proc path is taken as it stands and the others lie under the test folder. For
            // a-file/o4 the check gives false and does not throw, as a path leading through a
            // regular file counts as not found.
            const fs::path out = c.out.front() == '/' ? fs::path(c.out) : folder / c.out;
            EXPECT_FALSE(fs::exists(out));
        }
    }
    // Two cases pointed --out at or below this file, and neither may have replaced or truncated
    // it.
    EXPECT_EQ(ReadFile(folder / "a-file"), "x");
}

} // namespace
} // namespace somnara::testing
