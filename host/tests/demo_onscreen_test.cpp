// `somnara demo` on a real display (an Xvfb of the test's own, SDL's x11 driver): its K/N lines,
// and the keys a person presses through the X test extension. Left at the first module shows it
// again, Right past the last ends the demo, Escape and q end it at once, and the mouse (moves and
// clicks) ends nothing. Three modules from a folder of their own keep it short; --each 0 leaves
// every step to the keys.
#include <sys/wait.h>

#include <filesystem>
#include <thread>

#include "../../platform/tests/xvfb_server.h"
#include "somnara_process.h"

namespace {

using namespace somnara_test;

constexpr unsigned long kRight = 0xFF53, kLeft = 0xFF51, kEscape = 0xFF1B, kSpace = 0x20;
constexpr const char* kFirst = "1/3 Ambrel (ambrel)";
constexpr const char* kSecond = "2/3 Blobs (blobs)";
constexpr const char* kThird = "3/3 Lorimet (lorimet)";

// A demo running on the server, its turn lines read as they come.
class OnScreenDemo {
  public:
    OnScreenDemo(const HostSandbox& sandbox, const somnara_test::XvfbServer& server)
        : sandbox_(sandbox) {
        const std::string modules = sandbox.File("modules");
        fs::create_directories(modules);
        for (const char* name : {"ambrel", "blobs", "lorimet"})
            fs::create_symlink(fs::path(SOMNARA_MODULE_DIR) / (std::string(name) + ".so"),
                               fs::path(modules) / (std::string(name) + ".so"));
        child_ = sandbox.Start({"--modules", modules, "demo", "--each", "0"}, 0,
                               sandbox.OnScreen(server.display()));
    }
    ~OnScreenDemo() {
        if (child_ > 0) kill(child_, SIGKILL), sandbox_.Finish(child_);
    }

    // Waits for the next turn line and for its window to be up; empty after a long wait.
    std::string NextTurn() {
        for (int i = 0; i < 400; ++i) {
            const std::vector<std::string> turns = Turns();
            if (turns.size() > seen_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1000));
                return turns[seen_++];
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "";
    }
    // No further turn for a while, and still running.
    bool Quiet() {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        return Turns().size() == seen_ && waitpid(child_, nullptr, WNOHANG) == 0;
    }
    Outcome Finish() {
        const Outcome outcome = sandbox_.Finish(child_);
        child_ = -1;
        return outcome;
    }

  private:
    std::vector<std::string> Turns() const {
        std::vector<std::string> turns;
        for (const std::string& line : Lines(ReadFile(sandbox_.File("out0"))))
            if (line.size() > 4 && line[1] == '/' && line[3] == ' ') turns.push_back(line);
        return turns;
    }
    const HostSandbox& sandbox_;
    pid_t child_ = -1;
    size_t seen_ = 0;
};

struct Display {
    somnara_test::XvfbServer server;
    std::unique_ptr<somnara_test::FakeInput> input;
    Display() {
        if (server.running()) input = std::make_unique<somnara_test::FakeInput>(server.display());
    }
    bool ready() const { return input && input->ready(); }
};

TEST(DemoOnScreen, KeysMoveBackAndForthAndTheMouseEndsNothing) {
    Display display;
    if (!display.ready()) GTEST_SKIP() << "Xvfb or the X test extension library is missing";
    HostSandbox sandbox;
    OnScreenDemo demo(sandbox, display.server);
    ASSERT_EQ(demo.NextTurn(), kFirst);
    display.input->Tap(kLeft); // back past the first: the first again
    ASSERT_EQ(demo.NextTurn(), kFirst);
    display.input->MovePointer(10, 10);
    display.input->MovePointer(400, 300);
    display.input->Click(1);
    display.input->Click(3);
    EXPECT_TRUE(demo.Quiet()) << "the mouse moved the demo on or ended it";
    display.input->Tap(kRight);
    ASSERT_EQ(demo.NextTurn(), kSecond);
    display.input->Tap('p');
    ASSERT_EQ(demo.NextTurn(), kFirst);
    display.input->Tap(kSpace);
    ASSERT_EQ(demo.NextTurn(), kSecond);
    display.input->Tap('n');
    ASSERT_EQ(demo.NextTurn(), kThird);
    display.input->Tap(kRight); // past the last: the end
    const Outcome outcome = demo.Finish();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
}

TEST(DemoOnScreen, EscapeAndQEndAtOnce) {
    Display display;
    if (!display.ready()) GTEST_SKIP() << "Xvfb or the X test extension library is missing";
    for (unsigned long key : {kEscape, static_cast<unsigned long>('q')}) {
        SCOPED_TRACE(key);
        HostSandbox sandbox;
        OnScreenDemo demo(sandbox, display.server);
        ASSERT_EQ(demo.NextTurn(), kFirst);
        display.input->Tap(key);
        const Outcome outcome = demo.Finish();
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(Lines(outcome.out).front(), kFirst);
        EXPECT_EQ(Lines(outcome.out).size(), 2u) << outcome.out; // its line and its frame rate
    }
}

} // namespace
