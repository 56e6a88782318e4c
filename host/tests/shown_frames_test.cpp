// Every effect module, loaded and saving as a host runs it on the off-screen desktop: the window
// shows each frame exactly as recorded, scaled by nearest pixel, however little of it the blitter
// found changed or the effect said it drew.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "os2/all.h"
#include "somnara/display.h"
#include "somnara/video.h"

namespace {

namespace fs = std::filesystem;
using SaverProc = intptr_t (*)(ULONG, HAB, HWND, const char*, void*);

// Not a multiple of any module's fixed image size, so the scaling is not whole.
constexpr int kDesktopWidth = 400, kDesktopHeight = 300;
constexpr uint64_t kFramesChecked = 40;

// The last recorded frame, and how the desktop compared with it when the next one came.
struct Witness {
    std::mutex m;
    std::vector<BYTE> pixels;
    ULONG width = 0, height = 0;
    uint32_t colours[256] = {};
    uint64_t compared = 0, wrongFrames = 0;
    std::string firstWrong;

    // The desktop at the next blit holds the frame before it.
    void Check(uint64_t number) {
        int w = 0, h = 0;
        const std::vector<uint32_t> shown = somnara::platform::DesktopPixels(&w, &h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const BYTE index = pixels[size_t(uint64_t(y) * height / uint64_t(h)) * width +
                                          size_t(uint64_t(x) * width / uint64_t(w))];
                if ((shown[size_t(y) * w + x] & 0xFFFFFF) == colours[index]) continue;
                if (wrongFrames++ == 0)
                    firstWrong = "frame " + std::to_string(number - 1) + " at " +
                                 std::to_string(x) + "," + std::to_string(y);
                return;
            }
    }
    void Keep(const somnara::platform::RecordedFrame& frame) {
        width = frame.width;
        height = frame.height;
        pixels.assign(frame.pixels, frame.pixels + size_t(width) * height);
        for (int i = 0; i < 256; ++i) {
            const RGB2& e = frame.palette[i];
            colours[i] = uint32_t(e.bBlue) | uint32_t(e.bGreen) << 8 | uint32_t(e.bRed) << 16;
        }
    }
};

class ShownFrames : public ::testing::TestWithParam<const char*> {
  protected:
    static void SetUpTestSuite() {
        folder_ = fs::temp_directory_path() / ("somnara-shown-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        setenv("SOMNARA_USER_PROFILE", (folder_ / "profile.db").c_str(), 1);
        somnara::platform::ConfigureDisplay(
            {.headless = true, .width = kDesktopWidth, .height = kDesktopHeight, .unpaced = true});
        hab_ = WinInitialize(0);
        WinCreateMsgQueue(hab_, 0);
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }
    static inline fs::path folder_;
    static inline HAB hab_ = 0;
};

TEST_P(ShownFrames, WindowShowsEveryRecordedFrame) {
    const std::string path = std::string(SOMNARA_MODULE_DIR "/") + GetParam() + ".so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto proc = reinterpret_cast<SaverProc>(dlsym(library, "SAVER_PROC"));
    ASSERT_NE(proc, nullptr);

    Witness witness;
    std::atomic<bool> done{false};
    // Until this thread has handled the start's messages the blitter may not be set up, and the
    // window shows nothing: frames count from the first one blitted after that.
    std::atomic<bool> settled{false};
    bool lastBlitSettled = false; // on the blitting thread only
    somnara::platform::SetFrameRecorder([&](const somnara::platform::RecordedFrame& frame) {
        if (done.load()) return;
        std::lock_guard lock(witness.m);
        if (lastBlitSettled) {
            witness.Check(frame.number);
            ++witness.compared;
        }
        lastBlitSettled = settled.load();
        witness.Keep(frame);
        if (witness.compared == kFramesChecked) done.store(true);
    });
    LONG priority = 0;
    proc(2, hab_, 0, "Somnara", &priority);
    // The render thread runs at idle time: on a busy machine an ordinary user's may draw a frame
    // in 2 s. The bound stays under the test's timeout, so a shortfall is reported as such.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
    while (!done.load() && std::chrono::steady_clock::now() < deadline) {
        QMSG q{};
        if (WinPeekMsg(hab_, &q, 0, 0, 0, PM_REMOVE)) {
            WinDispatchMsg(hab_, &q);
        } else {
            settled.store(true);
            DosSleep(1);
        }
    }
    proc(3, hab_, 0, "Somnara", nullptr);
    somnara::platform::SetFrameRecorder({});
    std::lock_guard lock(witness.m);
    EXPECT_EQ(witness.compared, kFramesChecked);
    EXPECT_EQ(witness.wrongFrames, 0u) << witness.firstWrong;
}

INSTANTIATE_TEST_SUITE_P(Modules, ShownFrames,
                         ::testing::Values("ambrel", "tarsel", "dastrel", "feltrix", "harnow",
                                           "jorvel", "kessith", "fluid", "lorimet", "blobs"));

} // namespace
