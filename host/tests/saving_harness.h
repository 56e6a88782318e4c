// What the run and record tests share: the somnara program run in a temporary folder, a private
// profile holding the gradient test module's record, and pictures read back (PNG and GIF).
#pragma once

#include <fcntl.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../framework/tests/gradient_module/gradient_record.h"
#include "exec_program.h"
#include "os2/prf.h"

namespace somnara::testing {

namespace fs = std::filesystem;

inline const std::string kSomnara = SOMNARA_BINARY_DIR "/bin/somnara";
inline const std::string kGradientModule =
    SOMNARA_BINARY_DIR "/test-modules/gradient_test_module.so";

// A fresh folder, removed with everything in it at the end.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "somnara-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

  private:
    fs::path path_;
};

struct Outcome {
    bool exited = false; // ended by exit (not by a signal)
    int status = -1;     // exit status
    int signal = 0;      // the signal that ended it
    std::string out, err;
};

// A somnara process started in the folder, with the user profile kept inside the folder.
struct Spawned {
    pid_t pid = -1;
    int out = -1, err = -1; // read ends of its standard output and error
};

inline Spawned SpawnSomnara(const std::vector<std::string>& arguments, const fs::path& folder) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        if (chdir(folder.c_str()) != 0)
            somnara_test::FailStart(127, "cannot enter " + folder.string(), errno);
        setenv("SOMNARA_USER_PROFILE", (folder / "user-profile.db").c_str(), 1);
        somnara_test::ExecProgram(kSomnara, arguments);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    return {child, outPipe[0], errPipe[0]};
}

// Collects the output until the process ends; kills it after the timeout.
inline Outcome Collect(const Spawned& process, int timeoutSeconds = 90) {
    Outcome outcome;
    pollfd fds[2] = {{process.out, POLLIN, 0}, {process.err, POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int open = 2;
    while (open > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(process.pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, 200) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, n);
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    int status = 0;
    waitpid(process.pid, &status, 0);
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return outcome;
}

inline Outcome RunSomnara(const std::vector<std::string>& arguments, const fs::path& folder,
                          int timeoutSeconds = 90) {
    return Collect(SpawnSomnara(arguments, folder), timeoutSeconds);
}

inline size_t CountLines(const std::string& text) {
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A private profile holding the gradient module's record.
struct GradientOptions {
    uint8_t resolutionMode = framework::CustomResolution;
    int16_t width = 64, height = 48;
    uint32_t framedWindow = 0;
    uint32_t divideAtFrame = 0;
};

inline fs::path WriteGradientProfile(const fs::path& folder, const GradientOptions& options) {
    gradient::GradientSettings record = {};
    record.header.version = framework::kSettingsVersion;
    std::strcpy(record.header.storedTitle, gradient::kGradientTitle);
    record.header.enabled = 1;
    record.resolution = {options.resolutionMode, 0, options.width, options.height};
    record.framedWindow = options.framedWindow;
    record.divideAtFrame = options.divideAtFrame;
    const fs::path path = folder / "gradient-profile.db";
    const HINI profile = PrfOpenProfile(0, path.c_str());
    PrfWriteProfileData(profile, "Somnara", gradient::kGradientTitle, &record, sizeof record);
    PrfCloseProfile(profile);
    return path;
}

// ---- Pictures ----

struct Picture {
    int width = 0, height = 0;
    int colorType = -1, bitDepth = 0;
    std::vector<uint8_t> pixels; // indices (palette pictures) or RGB triples
    std::vector<png_color> palette;
    bool ok = false;
};

// Reads from an open file; the caller closes it (so that nothing is left open across longjmp).
inline Picture ReadPngFrom(FILE* file) {
    Picture picture;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Picture{};
    }
    png_init_io(png, file);
    png_read_info(png, info);
    picture.width = png_get_image_width(png, info);
    picture.height = png_get_image_height(png, info);
    picture.colorType = png_get_color_type(png, info);
    picture.bitDepth = png_get_bit_depth(png, info);
    if (picture.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp colors = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colors, &count);
        picture.palette.assign(colors, colors + count);
    }
    const size_t rowBytes = png_get_rowbytes(png, info);
    picture.pixels.resize(rowBytes * picture.height);
    std::vector<png_bytep> rows(picture.height);
    for (int y = 0; y < picture.height; ++y)
        rows[y] = picture.pixels.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    picture.ok = true;
    return picture;
}

inline Picture ReadPng(const fs::path& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Picture{};
    Picture picture = ReadPngFrom(file);
    std::fclose(file);
    return picture;
}

struct GifFrames {
    int width = 0, height = 0;
    std::vector<std::vector<uint8_t>> frames;        // indices
    std::vector<std::vector<GifColorType>> palettes; // the colour map each frame is shown with
    bool ok = false;
};

inline GifFrames ReadGif(const fs::path& path) {
    GifFrames result;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return result;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return result;
    }
    result.width = gif->SWidth;
    result.height = gif->SHeight;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const ColorMapObject* map =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        result.frames.emplace_back(image.RasterBits, image.RasterBits + image.ImageDesc.Width *
                                                                            image.ImageDesc.Height);
        result.palettes.emplace_back();
        if (map) result.palettes.back().assign(map->Colors, map->Colors + map->ColorCount);
    }
    DGifCloseFile(gif, &error);
    result.ok = true;
    return result;
}

// Checks that a desktop screenshot is the gradient image of one frame scaled to the whole screen:
// the centres of every 4th image pixel, through the module's palette.
inline void ExpectGradientCoversTheScreen(const Picture& shot, int imageWidth, int imageHeight) {
    ASSERT_TRUE(shot.ok);
    const auto at = [&](int x, int y) { return &shot.pixels[(y * shot.width + x) * 3]; };
    // The frame number from the top-left pixel (line 0 of the image is the top line).
    int frame = -1;
    for (int k = 0; k < 256 && frame < 0; ++k) {
        const RGB2 entry = gradient::GradientPaletteEntry(k);
        const uint8_t* p = at(0, 0);
        if (p[0] == entry.bRed && p[1] == entry.bGreen && p[2] == entry.bBlue) frame = k;
    }
    ASSERT_GE(frame, 0) << "the top-left pixel is a gradient colour";
    int wrong = 0;
    for (int iy = 0; iy < imageHeight; iy += 4)
        for (int ix = 0; ix < imageWidth; ix += 4) {
            const int x = (2 * ix + 1) * shot.width / (2 * imageWidth);
            const int y = (2 * iy + 1) * shot.height / (2 * imageHeight);
            const RGB2 entry =
                gradient::GradientPaletteEntry(gradient::GradientPixel(ix, iy, frame));
            const uint8_t* p = at(x, y);
            wrong += p[0] != entry.bRed || p[1] != entry.bGreen || p[2] != entry.bBlue;
        }
    EXPECT_EQ(wrong, 0);
}

// A run of the gradient module (64x48) that ended with status 0 after showing frames, with its
// screenshot of a desktop of the given size covered by the gradient.
inline void ExpectGradientRunOnTheWholeScreen(const Outcome& outcome, const fs::path& screenshot,
                                              int screenWidth, int screenHeight) {
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    unsigned long long frames = 0;
    ASSERT_EQ(std::sscanf(outcome.out.c_str(), "gradient_test_module: %llu frames", &frames), 1)
        << outcome.out;
    EXPECT_GT(frames, 0u);
    const Picture shot = ReadPng(screenshot);
    ASSERT_EQ(shot.width, screenWidth);
    ASSERT_EQ(shot.height, screenHeight);
    ExpectGradientCoversTheScreen(shot, 64, 48);
}

} // namespace somnara::testing
