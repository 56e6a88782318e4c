// The frame recorder: every blit handed over with the image at its own size and the palette of
// that moment, written as indexed PNGs or an animated GIF, read back here pixel for pixel.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "video_support.h"

using namespace video_test;
namespace fs = std::filesystem;

namespace {

// Blits small images through DIVE while a callback or a folder recording is active, then checks
// what was captured against what was put in. The fixture gives its tests a temporary folder each,
// and its blit helper keeps the source images and palettes, so entry k is the expected content of
// frame k. Two readers decode the written files with libpng and giflib into one common form for
// comparison. The recorder is process-wide state: it has to be started before the blits, and an
// animation is read back only after the recording has been stopped.
struct Picture {
    ULONG width = 0, height = 0;
    std::vector<BYTE> pixels;
    std::vector<RGB2> palette; // options byte 0
};

Picture ReadPng(const std::string& path) {
    Picture picture;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ADD_FAILURE() << path << " missing";
        return picture;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_info(png, info);
    EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png_get_bit_depth(png, info), 8);
    picture.width = png_get_image_width(png, info);
    picture.height = png_get_image_height(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    for (int i = 0; i < count; ++i)
        picture.palette.push_back(RGB2{colours[i].blue, colours[i].green, colours[i].red, 0});
    // One byte per pixel holds because the depth is 8 bits and png_read_row does not expand
    // palette images unless asked. A 5x3 image gives 15 bytes, and row 2 starts at byte 10.
    picture.pixels.resize(size_t(picture.width) * picture.height);
    for (ULONG y = 0; y < picture.height; ++y)
        png_read_row(png, &picture.pixels[size_t(y) * picture.width], nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return picture;
}

std::vector<Picture> ReadGif(const std::string& path) {
    std::vector<Picture> frames;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) {
        ADD_FAILURE() << path << " missing";
        return frames;
    }
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        Picture picture;
        picture.width = ULONG(image.ImageDesc.Width);
        picture.height = ULONG(image.ImageDesc.Height);
        // Only the frame's own colour map counts. A file relying on the shared global map would
        // fail here, even though viewers would show it.
        EXPECT_NE(image.ImageDesc.ColorMap, nullptr) << "frame " << i << " has no colour map";
        if (image.ImageDesc.ColorMap)
            for (int c = 0; c < image.ImageDesc.ColorMap->ColorCount; ++c) {
                const GifColorType& colour = image.ImageDesc.ColorMap->Colors[c];
                picture.palette.push_back(RGB2{colour.Blue, colour.Green, colour.Red, 0});
            }
        // RasterBits is giflib's memory, freed by DGifCloseFile, so the pixels are copied.
        // DGifSlurp has already expanded them to one index per byte.
        picture.pixels.assign(image.RasterBits,
                              image.RasterBits + size_t(picture.width) * picture.height);
        frames.push_back(picture);
    }
    DGifCloseFile(gif, &error);
    return frames;
}

// Works on a copy, leaving the fixture's palettes as they were given to DIVE. The files carry only
// colours and both readers set the options byte to 0, so expected entries need the same before
// comparing.
std::vector<RGB2> WithoutOptions(std::vector<RGB2> palette) {
    for (RGB2& entry : palette)
        entry.fcOptions = 0;
    return palette;
}

// Includes the options byte, which is why expected palettes are normalised first. The tests write
// a == b inside EXPECT_TRUE because argument lookup from gtest's templates would not find an
// operator in this unnamed namespace.
bool operator==(const RGB2& a, const RGB2& b) {
    return a.bBlue == b.bBlue && a.bGreen == b.bGreen && a.bRed == b.bRed &&
           a.fcOptions == b.fcOptions;
}

class RecordingFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/somnara-record-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override {
        std::string ignored;
        // Ends whatever a failed assertion may have left running, before its folder is removed and
        // the next test begins. The result is dropped because many tests have already stopped the
        // recording themselves.
        somnara::platform::StopRecording(&ignored);
        fs::remove_all(folder);
    }
    // Three frames of a 5x3 image, each with its own pixels and palette, blitted in turn.
    void BlitThreeFrames(DiveImage& dive) {
        for (unsigned k = 0; k < 3; ++k) {
            images.push_back(PatternImage(5, 3, k));
            // Arguments 0, 50 and 100 make each palette differ, so a writer that kept the first
            // frame's colours would be noticed.
            palettes.push_back(DistinctPalette(k * 50));
            dive.SetPalette(palettes.back());
            dive.Put(images.back());
            DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN);
        }
    }
    std::string folder;
    std::vector<std::vector<BYTE>> images;
    std::vector<std::vector<RGB2>> palettes;
};

TEST(FrameRecorder, GetsEveryBlitWithItsImageAndPalette) {
    DiveImage dive(3, 2);
    std::vector<uint64_t> numbers;
    std::vector<std::vector<BYTE>> seenPixels;
    std::vector<RGB2> seenEntry;
    somnara::platform::SetFrameRecorder([&](const somnara::platform::RecordedFrame& frame) {
        numbers.push_back(frame.number);
        EXPECT_EQ(frame.width, 3u);
        EXPECT_EQ(frame.height, 2u);
        seenPixels.emplace_back(frame.pixels, frame.pixels + 6);
        // Both palette loads start at index 200, so this one slot tells which was current: {1, 2,
        // 3} for frame 0 and {7, 8, 9} for frame 1.
        seenEntry.push_back(frame.palette[200]);
    });
    // No blitter is set up: the frames are recorded all the same.
    dive.SetPalette({RGB2{1, 2, 3, 0}}, 200);
    dive.Put({1, 2, 3, 4, 5, 6});
    DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN);
    dive.SetPalette({RGB2{7, 8, 9, 0}}, 200);
    dive.Put({6, 5, 4, 3, 2, 1});
    DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN);
    // An empty function detaches the recorder. This also has to happen before the test returns,
    // because the callback refers to local vectors.
    somnara::platform::SetFrameRecorder({});
    DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN); // no longer recorded

    EXPECT_EQ(numbers, (std::vector<uint64_t>{0, 1}));
    ASSERT_EQ(seenPixels.size(), 2u);
    EXPECT_EQ(seenPixels[0], (std::vector<BYTE>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(seenPixels[1], (std::vector<BYTE>{6, 5, 4, 3, 2, 1}));
    EXPECT_TRUE(seenEntry[0] == (RGB2{1, 2, 3, 0}));
    EXPECT_TRUE(seenEntry[1] == (RGB2{7, 8, 9, 0}));
}

TEST_F(RecordingFolder, WritesIndexedPngsOfTheFramesAskedFor) {
    int finishedCalls = 0;
    somnara::platform::RecordingOptions options;
    options.directory = folder;
    options.format = somnara::platform::RecordingFormat::Png;
    // One fewer than the blits to come, so the limit itself is exercised: frames 0 and 1 are
    // written and the recording ends by itself.
    options.frames = 2;
    options.onFinished = [&] { ++finishedCalls; };
    std::string error;
    ASSERT_TRUE(somnara::platform::StartRecording(options, &error)) << error;
    DiveImage dive(5, 3);
    BlitThreeFrames(dive);

    EXPECT_TRUE(somnara::platform::WaitForRecording(0));
    const auto status = somnara::platform::QueryRecording();
    EXPECT_TRUE(status.finished);
    EXPECT_FALSE(status.failed);
    EXPECT_EQ(status.framesWritten, 2u);
    EXPECT_EQ(finishedCalls, 1); // the third blit was shown, not recorded
    EXPECT_FALSE(fs::exists(folder + "/frame-000002.png"));
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", k);
        const Picture picture = ReadPng(folder + name);
        EXPECT_EQ(picture.width, 5u);
        EXPECT_EQ(picture.height, 3u);
        EXPECT_EQ(picture.pixels, images[k]);
        ASSERT_EQ(picture.palette.size(), 256u);
        const std::vector<RGB2> expected = WithoutOptions(palettes[k]);
        for (int i = 0; i < 256; ++i)
            EXPECT_TRUE(picture.palette[i] == expected[i]) << i;
    }
    // Stopping a recording that has already reached its limit still counts as success.
    EXPECT_TRUE(somnara::platform::StopRecording(&error)) << error;
}

TEST_F(RecordingFolder, WritesAnAnimatedGifWithAColourMapPerFrame) {
    somnara::platform::RecordingOptions options;
    options.directory = folder;
    options.format = somnara::platform::RecordingFormat::Gif;
    options.frames = 3;
    std::string error;
    ASSERT_TRUE(somnara::platform::StartRecording(options, &error)) << error;
    DiveImage dive(5, 3);
    BlitThreeFrames(dive);
    EXPECT_TRUE(somnara::platform::QueryRecording().finished);
    EXPECT_TRUE(somnara::platform::StopRecording(&error)) << error;

    const std::vector<Picture> frames = ReadGif(folder + "/frames.gif");
    ASSERT_EQ(frames.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(frames[k].width, 5u);
        EXPECT_EQ(frames[k].height, 3u);
        EXPECT_EQ(frames[k].pixels, images[k]);
        ASSERT_EQ(frames[k].palette.size(), 256u);
        const std::vector<RGB2> expected = WithoutOptions(palettes[k]);
        for (int i = 0; i < 256; ++i)
            EXPECT_TRUE(frames[k].palette[i] == expected[i]) << i;
    }
}

TEST_F(RecordingFolder, AGifFrameOfAnotherSizeFailsTheRecording) {
    bool told = false;
    somnara::platform::RecordingOptions options;
    options.directory = folder;
    options.format = somnara::platform::RecordingFormat::Gif;
    options.frames = 5;
    options.onFinished = [&] { told = true; };
    std::string error;
    ASSERT_TRUE(somnara::platform::StartRecording(options, &error));
    // The first frame, 4x2, fixes the animation's size. The 6x3 frame that follows is number 1
    // counting from 0, which is the text the error must contain. No pixels are put because only
    // the sizes matter.
    DiveImage small(4, 2), large(6, 3);
    DiveBlitImage(small.instance, small.buffer, DIVE_BUFFER_SCREEN);
    DiveBlitImage(large.instance, large.buffer, DIVE_BUFFER_SCREEN);
    const auto status = somnara::platform::QueryRecording();
    // The finish callback runs on failure too, so a host waiting for it learns that the recording
    // is over.
    EXPECT_TRUE(told);
    EXPECT_TRUE(status.failed);
    EXPECT_NE(status.error.find("frame 1 is 6x3"), std::string::npos) << status.error;
    // A failed recording makes the stop return false and hand back the same error text the status
    // holds.
    EXPECT_FALSE(somnara::platform::StopRecording(&error));
    EXPECT_EQ(error, status.error);
    EXPECT_TRUE(fs::is_empty(folder)); // no animation, no temporary
}

TEST_F(RecordingFolder, AGifStoppedEarlyAppearsCompleteOnlyWhenStopped) {
    somnara::platform::RecordingOptions options;
    options.directory = folder;
    options.format = somnara::platform::RecordingFormat::Gif;
    // Three blits stay short of 10, so the recording is still open until the explicit stop
    // completes the file.
    options.frames = 10;
    std::string error;
    ASSERT_TRUE(somnara::platform::StartRecording(options, &error)) << error;
    DiveImage dive(5, 3);
    BlitThreeFrames(dive);
    EXPECT_FALSE(fs::exists(folder + "/frames.gif")); // still being written, under another name
    EXPECT_TRUE(somnara::platform::StopRecording(&error)) << error;

    const std::vector<Picture> frames = ReadGif(folder + "/frames.gif");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2].pixels, images[2]);
    // One directory entry means the temporary name is gone and only frames.gif remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(RecordingFolder, RefusesOptionsItCannotUse) {
    struct Case {
        const char* name;
        std::string directory;
        ULONG frames;
        const char* message;
    };
    // Each case has one thing wrong: the first pairs a usable folder with a count of 0, the others
    // a usable count of 3 with a path that is not a folder.
    const std::vector<Case> cases{
        {"no frames", folder, 0, "at least 1"},
        {"missing folder", folder + "/missing", 3, "no such folder"},
        {"a file, not a folder", "/etc/hostname", 3, "no such folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        somnara::platform::RecordingOptions options;
        options.directory = c.directory;
        options.frames = c.frames;
        std::string error;
        EXPECT_FALSE(somnara::platform::StartRecording(options, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_FALSE(somnara::platform::QueryRecording().active);
    }
    EXPECT_TRUE(fs::is_empty(folder)); // nothing written
}

TEST_F(RecordingFolder, PngWriterNamesTheFileItCannotWrite) {
    std::vector<RGB2> palette(256);
    std::vector<BYTE> pixels(4);
    std::string error;
    const std::string path = folder + "/no/such/dir/x.png";
    EXPECT_FALSE(
        somnara::platform::WriteIndexedPng(path, pixels.data(), 2, 2, palette.data(), &error));
    // rfind with position 0 can match only at the start, so this asks that the message begin with
    // the path.
    EXPECT_EQ(error.rfind(path, 0), 0u) << error;
}

} // namespace
