// The on-screen overlay: a caption and the frame rate drawn over the shown pixels in their
// corners, for as long as asked, and never into the frames a recorder is handed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>

#include "video_support.h"

using namespace video_test;

namespace {

constexpr LONG kWidth = 200, kHeight = 100;

// A blit of a pattern image at its own size, with the recorder's copy of the frame.
struct OverlaidBlit {
    OverlaidBlit() : dive(kWidth, kHeight), image(PatternImage(kWidth, kHeight)) {
        dive.SetPalette(DistinctPalette());
        dive.Put(image);
        setup = Blitter(kWidth, kHeight, kWidth, kHeight, rects);
        DiveSetupBlitter(dive.instance, &setup);
        somnara::platform::SetFrameRecorder([this](const somnara::platform::RecordedFrame& f) {
            recorded.assign(f.pixels, f.pixels + f.width * f.height);
        });
    }
    ~OverlaidBlit() {
        somnara::platform::SetFrameRecorder({});
        somnara::platform::SetFrameRateOverlay(false);
        somnara::platform::ShowOverlayText("", 0);
    }
    // Blits onto a fresh surface; the pixels that differ from the plain blit, per quarter of the
    // surface: [top-left, top-right, bottom-left, bottom-right].
    std::array<size_t, 4> ChangedQuarters() {
        FakeSurface shown(kWidth, kHeight), plain(kWidth, kHeight);
        {
            ScopedTarget target(&shown);
            DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN);
        }
        ReferenceBlit(image, kWidth, setup, DistinctPalette(), plain);
        std::array<size_t, 4> changed{};
        for (LONG y = 0; y < kHeight; ++y)
            for (LONG x = 0; x < kWidth; ++x)
                changed[(y >= kHeight / 2) * 2 + (x >= kWidth / 2)] +=
                    shown.At(x, y) != plain.At(x, y);
        return changed;
    }

    DiveImage dive;
    std::vector<BYTE> image;
    std::vector<RECTL> rects{{0, 0, kWidth, kHeight}};
    SETUP_BLITTER setup{};
    std::vector<BYTE> recorded;
};

TEST(Overlay, CaptionShowsBottomLeftOnScreenOnlyAndGoesAway) {
    OverlaidBlit blit;
    somnara::platform::ShowOverlayText("Fluid", 60000);
    const std::array<size_t, 4> shown = blit.ChangedQuarters();
    EXPECT_GT(shown[2], 0u);
    EXPECT_EQ(shown[0] + shown[1] + shown[3], 0u);
    EXPECT_EQ(blit.recorded, blit.image); // the recorder sees the image, never the text

    somnara::platform::ShowOverlayText("Fluid", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(blit.ChangedQuarters(), (std::array<size_t, 4>{}));
}

// The caption announcing a module is read from across the room: on a 1080-line screen its
// letters (text colour where the plain picture has none) span at least 24 lines, and no more than
// a tenth of the screen.
TEST(Overlay, CaptionLettersAreAtLeast24PixelsHighAt1080Lines) {
    constexpr LONG kImageWidth = 320, kImageHeight = 180, kScreenWidth = 1920, kScreenHeight = 1080;
    DiveImage dive(kImageWidth, kImageHeight);
    dive.SetPalette(DistinctPalette());
    const std::vector<BYTE> image = PatternImage(kImageWidth, kImageHeight);
    dive.Put(image);
    std::vector<RECTL> rects{{0, 0, kScreenWidth, kScreenHeight}};
    SETUP_BLITTER setup = Blitter(kImageWidth, kImageHeight, kScreenWidth, kScreenHeight, rects);
    DiveSetupBlitter(dive.instance, &setup);
    FakeSurface shown(kScreenWidth, kScreenHeight), plain(kScreenWidth, kScreenHeight);
    somnara::platform::ShowOverlayText("Fluid", 60000);
    {
        ScopedTarget target(&shown);
        DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN);
    }
    somnara::platform::ShowOverlayText("", 0);
    ReferenceBlit(image, kImageWidth, setup, DistinctPalette(), plain);
    constexpr uint32_t kText = 0xFFFFFF;
    LONG firstRow = kScreenHeight, lastRow = -1;
    for (LONG y = 0; y < kScreenHeight; ++y)
        for (LONG x = 0; x < kScreenWidth; ++x)
            if ((shown.At(x, y) & 0xFFFFFF) == kText && (plain.At(x, y) & 0xFFFFFF) != kText) {
                firstRow = std::min(firstRow, y);
                lastRow = std::max(lastRow, y);
            }
    ASSERT_GE(lastRow, 0) << "no caption drawn";
    EXPECT_GE(lastRow - firstRow + 1, 24);
    EXPECT_LE(lastRow - firstRow + 1, kScreenHeight / 10);
    EXPECT_GT(firstRow, kScreenHeight / 2) << "the caption belongs at the bottom";
}

TEST(Overlay, FrameRateShowsTopLeftOnceCountedAndGoesWhenSwitchedOff) {
    OverlaidBlit blit;
    somnara::platform::SetFrameRateOverlay(true);
    EXPECT_EQ(blit.ChangedQuarters(), (std::array<size_t, 4>{})); // nothing counted yet
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const std::array<size_t, 4> shown = blit.ChangedQuarters();
    EXPECT_GT(shown[0], 0u);
    EXPECT_EQ(shown[1] + shown[2] + shown[3], 0u);
    EXPECT_EQ(blit.recorded, blit.image);

    somnara::platform::SetFrameRateOverlay(false);
    EXPECT_EQ(blit.ChangedQuarters(), (std::array<size_t, 4>{}));
}

} // namespace
