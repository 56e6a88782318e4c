// A smoke test on a real display: on an Xvfb of its own (skipped where it is not installed) the
// test runs itself again with the display in use, opens the stub-like black window full screen,
// checks the picture, and sends key and mouse events through SDL's queue to see them arrive as
// WM_CHAR / WM_MOUSEMOVE and as input a saver ends on.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include "os2/win.h"
#include "somnara/display.h"
#include "xvfb_server.h"

namespace {

std::vector<QMSG> inputs;

MRESULT APIENTRY StubProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CHAR || msg == WM_MOUSEMOVE || msg == WM_BUTTON1DOWN)
        inputs.push_back(QMSG{hwnd, msg, mp1, mp2, 0, {0, 0}});
    if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    HPS ps = WinBeginPaint(hwnd, 0, nullptr);
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    WinFillRect(ps, &r, CLR_BLACK);
    WinDrawText(ps, -1, "Does nothing...", &r, CLR_WHITE, CLR_BLACK,
                DT_CENTER | DT_VCENTER | DT_ERASERECT);
    WinEndPaint(ps);
    return nullptr;
}

// Pumps until pred holds or a few seconds passed.
template <class Pred> bool PumpUntil(Pred pred) {
    for (int i = 0; i < 300 && !pred(); ++i)
        somnara::platform::PumpMessages(10);
    return pred();
}

void OnScreenChild() {
    ASSERT_FALSE(somnara::platform::DisplayIsOffscreen());
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Stub", StubProc, 0, 0);
    LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    EXPECT_EQ(cx, 800);
    EXPECT_EQ(cy, 600);
    ULONG flags = FCF_NOBYTEALIGN;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Stub", nullptr, WS_SYNCPAINT,
                                    0, 0, &client);
    WinSetWindowPos(frame, HWND_TOP, 0, 0, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    somnara::platform::PumpMessages(300);

    int w = 0, h = 0;
    auto px = somnara::platform::DesktopPixels(&w, &h);
    ASSERT_EQ(w, cx);
    int left = w, right = -1;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            if ((px[size_t(row) * w + x] & 0xFFFFFF) == 0xFFFFFF) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "no white text on the screen";
    EXPECT_LE(std::abs(left - (w - 1 - right)), 6);

    // The window the display opened for the frame, found through SDL's own list.
    SDL_Window* native = nullptr;
    for (Uint32 id = 1; id < 16 && !native; ++id)
        native = SDL_GetWindowFromID(id);
    ASSERT_NE(native, nullptr);
    auto arrived = [](ULONG msg, int x = -1) {
        return PumpUntil([=] {
            for (auto& q : inputs)
                if (q.msg == msg && (x < 0 || SHORT1FROMMP(q.mp1) == x)) return true;
            return false;
        });
    };
    auto move = [&](int x) {
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.windowID = SDL_GetWindowID(native);
        m.motion.x = x;
        m.motion.y = 50;
        SDL_PushEvent(&m);
        return arrived(WM_MOUSEMOVE, x);
    };
    // Let the pointer settle where the server put it, then where we put it.
    somnara::platform::PumpMessages(100);
    ASSERT_TRUE(move(100));
    somnara::platform::PumpMessages(100);

    somnara::platform::ClearUserInput();
    inputs.clear();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(native);
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    ASSERT_TRUE(arrived(WM_CHAR));
    const QMSG* key = nullptr;
    for (auto& q : inputs)
        if (q.msg == WM_CHAR) key = &q;
    EXPECT_EQ(key->hwnd, client);
    EXPECT_TRUE(SHORT1FROMMP(key->mp1) & KC_VIRTUALKEY);
    EXPECT_FALSE(SHORT1FROMMP(key->mp1) & KC_KEYUP);
    EXPECT_EQ(SHORT2FROMMP(key->mp2), VK_ESC);
    EXPECT_TRUE(somnara::platform::UserInputSeen());

    // A pointer coming to rest is no input, nor a drift of a few pixels; moving it away is.
    somnara::platform::ClearUserInput();
    for (int x : {101, 103, 130}) {
        inputs.clear();
        ASSERT_TRUE(move(x));
        std::string moves;
        for (auto& q : inputs) {
            if (q.msg != WM_MOUSEMOVE) continue;
            moves += std::to_string(SHORT1FROMMP(q.mp1)) + "," +
                     std::to_string(SHORT2FROMMP(q.mp1)) + " ";
            if (SHORT1FROMMP(q.mp1) == x) {
                EXPECT_EQ(SHORT2FROMMP(q.mp1), cy - 1 - 50); // bottom-left origin
            }
        }
        EXPECT_EQ(somnara::platform::UserInputSeen(), x == 130) << x << ": " << moves;
    }
    WinDestroyWindow(frame);
    somnara::platform::ShutdownDisplay();
}

TEST(OnScreen, StubWindowAndInputOnARealDisplay) {
    if (std::getenv("SOMNARA_ONSCREEN_CHILD")) return OnScreenChild();
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    somnara_test::XvfbServer server("800x600x24");
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string folder =
        (std::filesystem::temp_directory_path() / "somnara-onscreen-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string log = folder + "/child.log";
    // SDL's X11 start-up leaves a few blocks in D-Bus and in X libraries it loads and unloads;
    // leak checking of the platform's own code is done by the off-screen tests.
    std::string command = "env -u SDL_VIDEODRIVER -u SOMNARA_HEADLESS SOMNARA_ONSCREEN_CHILD=1 "
                          "ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
                          server.display() + " '" + std::string(self) +
                          "' --gtest_filter=OnScreen.StubWindowAndInputOnARealDisplay > '" + log +
                          "' 2>&1";
    int status = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream out;
    out << in.rdbuf();
    std::filesystem::remove_all(folder);
    EXPECT_EQ(status, 0) << out.str();
    EXPECT_NE(out.str().find("[  PASSED  ] 1 test"), std::string::npos) << out.str();
}

} // namespace
