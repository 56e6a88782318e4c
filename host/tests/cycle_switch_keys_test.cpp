// A key pressed while `somnara cycle` switches from one module to the next, on an Xvfb of the
// test's own under openbox (skipped where either is missing), through the X test extension as a
// person's key: it ends the cycle, however close to the switch it comes. Repeated, since the
// moment between one module's window and the next is short: the window manager gives the focus
// to a window of its own when a module's window closes, and SDL names no window for a key then.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "../../platform/tests/xvfb_server.h"
#include "somnara_process.h"

namespace {

using namespace somnara_test;
using Clock = std::chrono::steady_clock;

constexpr unsigned long kKeyX = 'x';

bool Installed(const char* program) {
    return std::system((std::string("command -v ") + program + " > /dev/null 2>&1").c_str()) == 0;
}

// openbox on the server for the scope.
class WindowManager {
  public:
    WindowManager(const std::string& display, const std::string& home) {
        pid_ = fork();
        if (pid_ == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("HOME", home.c_str(), 1);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // it takes the screen
    }
    ~WindowManager() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

  private:
    pid_t pid_ = -1;
};

// Waits until standard output holds `count` lines ending a module's turn (its frame rate).
bool TurnsEnded(const HostSandbox& sandbox, size_t count) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        size_t ended = 0;
        for (const std::string& line : Lines(ReadFile(sandbox.File("out0"))))
            ended += line.find(" fps ") != std::string::npos;
        if (ended >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The child's end within the bound: its exit status, or -1.
int EndedWithin(pid_t child, std::chrono::milliseconds bound) {
    const auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

TEST(CycleSwitchKeys, AKeyBetweenTwoModulesEndsTheCycle) {
    if (!Installed("openbox")) GTEST_SKIP() << "openbox is missing";
    XvfbServer server;
    if (!server.running()) GTEST_SKIP() << "Xvfb is missing";
    FakeInput input(server.display());
    if (!input.ready()) GTEST_SKIP() << "the X test extension library is missing";
    HostSandbox sandbox;
    const WindowManager manager(server.display(), sandbox.File(""));
    const std::string modules = sandbox.File("modules");
    fs::create_directories(modules);
    for (const char* name : {"blobs", "lorimet"})
        fs::create_symlink(fs::path(SOMNARA_MODULE_DIR) / (std::string(name) + ".so"),
                           fs::path(modules) / (std::string(name) + ".so"));
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(sandbox.File("out0")); // the last round's lines must not count
        const pid_t child = sandbox.Start({"--modules", modules, "cycle", "--each", "0.5"}, 0,
                                          sandbox.OnScreen(server.display()));
        // The first turn has just ended: the switch to the next module is under way.
        ASSERT_TRUE(TurnsEnded(sandbox, 1 + round % 2));
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 5));
        input.Tap(kKeyX);
        EXPECT_EQ(EndedWithin(child, std::chrono::seconds(4)), 0)
            << "the key was lost:\n"
            << ReadFile(sandbox.File("out0")) << ReadFile(sandbox.File("err0"));
    }
}

} // namespace
