// `somnara run` on the off-screen desktop: the stub's black window with its centred text, the
// gradient test module borderless and framed, and a start on a screen of too few colours.
#include <gtest/gtest.h>

#include "saving_harness.h"

namespace somnara::testing {
namespace {

// Bounds are inclusive pixel indices. They start inverted, so the first pixel found sets all four
// edges; while count is 0 the edges mean nothing and must not be used.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    long count = 0;
};

// Where the picture's non-black pixels are; every pixel must be black or a grey (text and its
// smoothing: red = green = blue).
Box NonBlackBox(const Picture& picture, bool* onlyGreys) {
    Box box;
    *onlyGreys = true;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Rows are packed without padding at three bytes a pixel: in a picture 1024 wide,
            // pixel (2, 1) starts at byte (1024 + 2) * 3 = 3078. Callers must have made sure that
            // the picture is RGB.
            const uint8_t* p = &picture.pixels[(y * picture.width + x) * 3];
            // A coloured pixel clears the flag but still widens the box, so the bounds take in
            // everything that was drawn.
            if (p[0] != p[1] || p[1] != p[2]) *onlyGreys = false;
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
            ++box.count;
        }
    return box;
}

TEST(RunStub, BlackScreenWithWhiteTextCentredBothWays) {
    struct Case {
        std::string screen;
        int width, height;
    };
    // Two sizes with different proportions, so text placed for one fixed screen size would miss
    // the centre of the other.
    for (const Case& c : {Case{"1024x768", 1024, 768}, Case{"640x400", 640, 400}}) {
        SCOPED_TRACE(c.screen);
        TempFolder folder;
        const Outcome outcome = RunSomnara({"--headless", "--screen", c.screen, "run", "pellow",
                                            "--seconds", "2", "--screenshot", "s.png"},
                                           folder.path());
        ASSERT_TRUE(outcome.exited) << outcome.err;
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        // The stub reports no frames even though its text is on the screen.
        EXPECT_NE(outcome.out.find("pellow: 0 frames"), std::string::npos) << outcome.out;

        const Picture shot = ReadPng(folder / "s.png");
        ASSERT_TRUE(shot.ok);
        ASSERT_EQ(shot.width, c.width);
        ASSERT_EQ(shot.height, c.height);
        // The pixel loops below step three bytes at a time, so any other colour type has to end
        // the test here.
        ASSERT_EQ(shot.colorType, PNG_COLOR_TYPE_RGB);
        bool onlyGreys = false;
        const Box text = NonBlackBox(shot, &onlyGreys);
        EXPECT_TRUE(onlyGreys) << "white text on black only";
        // Fatal, because without text the box keeps its inverted start values and the geometry
        // checks below would compare nonsense.
        ASSERT_GT(text.count, 50) << "the text is drawn";
        // Some pixels of the text are full white.
        long white = 0;
        // Red alone is enough here, since the check above already expects equal channels in every
        // pixel.
        for (size_t i = 0; i < shot.pixels.size(); i += 3)
            white += shot.pixels[i] == 255;
        EXPECT_GT(white, 20);
        // One line of text: wider than high, far smaller than the screen, centred within a pixel
        // or two (the text's own extent decides the last pixel).
        EXPECT_GT(text.right - text.left, 3 * (text.bottom - text.top));
        EXPECT_LT(text.right - text.left, c.width / 2);
        // Pixel indices run from 0 to width - 1, so the middle of 1024 columns is 511.5; text from
        // column 400 to 623 would match it exactly.
        EXPECT_NEAR((text.left + text.right) / 2.0, (c.width - 1) / 2.0, 3.0);
        EXPECT_NEAR((text.top + text.bottom) / 2.0, (c.height - 1) / 2.0, 3.0);
    }
}

TEST(RunGradient, BorderlessAndFramedWindowsCoverTheScreen) {
    for (uint32_t framed : {0u, 1u}) {
        SCOPED_TRACE(framed ? "framed" : "borderless");
        TempFolder folder;
        const fs::path profile = WriteGradientProfile(folder.path(), {.framedWindow = framed});
        const Outcome outcome =
            RunSomnara({"--headless", "--profile", profile.string(), "run", kGradientModule,
                        "--seconds", "1", "--screenshot", "s.png"},
                       folder.path());
        ASSERT_TRUE(outcome.exited) << outcome.err;
        // The run names no --screen, so 1024x768 is the size expected of the off-screen desktop by
        // default.
        ExpectGradientRunOnTheWholeScreen(outcome, folder.path() / "s.png", 1024, 768);
    }
}

TEST(RunGradient, ScreenOfTooFewColoursBeepsAndCreatesNothing) {
    for (const std::string& module : {kGradientModule, std::string("pellow")}) {
        SCOPED_TRACE(module);
        TempFolder folder;
        const fs::path profile = WriteGradientProfile(folder.path(), {});
        const Outcome outcome =
            RunSomnara({"--headless", "--profile", profile.string(), "run", module, "--seconds",
                        "1", "--depth", "4", "--screenshot", "s.png"},
                       folder.path());
        ASSERT_TRUE(outcome.exited) << outcome.err;
        // A depth of 4 is accepted as an option and fails only when saving starts, hence status 1;
        // a depth of 0 is bad input with status 2, as RunOptions checks.
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find("beep 500 Hz 500 ms\n"), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("saving could not start"), std::string::npos) << outcome.err;
        // The summary line is still printed after a failed start.
        EXPECT_NE(outcome.out.find(": 0 frames"), std::string::npos) << outcome.out;
        EXPECT_FALSE(fs::exists(folder / "crash.log"));
    }
}

TEST(RunOptions, BadInputIsOneLineAndStatus2) {
    struct Case {
        std::vector<std::string> arguments;
        std::string mention;
    };
    // Each case has one fault, paired with the text its message must contain. The last three set
    // no time limit, so they rely on being refused before saving begins. The screenshot path is
    // relative, and its folders do not exist in the new temporary folder.
    const Case cases[] = {
        {{"--headless", "--screen", "0x0", "run", "pellow", "--seconds", "1"}, "--screen"},
        {{"--headless", "run", "pellow", "--seconds", "-1"}, "--seconds"},
        {{"--headless", "run", "pellow", "--depth", "0"}, "--depth"},
        {{"--headless", "run", "pellow", "--screenshot", "no/such/folder/s.png"}, "--screenshot"},
        {{"--headless", "run", "no-such-module"}, "no-such-module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mention);
        TempFolder folder;
        const Outcome outcome = RunSomnara(c.arguments, folder.path());
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 2) << outcome.err;
        // Exactly one line, so neither usage text nor a second message may follow the error.
        EXPECT_EQ(CountLines(outcome.err), 1u) << outcome.err;
        EXPECT_NE(outcome.err.find(c.mention), std::string::npos) << outcome.err;
    }
}

} // namespace
} // namespace somnara::testing
