// -layer where no compositor serves it, black-box: nothing at the socket named, a descriptor in
// $WAYLAND_SOCKET that is none, a peer that hangs up, and one that never answers (the start-up
// gives up instead of waiting for ever). Each ends with status 1 and one line, in bounded time.
// Drawing on real compositors is tested under sway and weston in integration/.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include "hack_process.h"

namespace somnara::hack_test {
namespace {

using std::chrono::milliseconds;
// The start-up's limit for a compositor's answers, and time to end after it.
constexpr milliseconds kSilentCompositorBound{3000 + 2000};

enum class Peer { None, HangsUp, Silent };

struct UnreachableCase {
    const char* name;
    std::map<std::string, std::string> environment;
    Peer peer;        // at the descriptor named by WAYLAND_SOCKET=3 when not None
    const char* said; // part of the one line
};

void PrintTo(const UnreachableCase& c, std::ostream* out) {
    *out << c.name;
}

const UnreachableCase kUnreachable[] = {
    {"NoSocketThere",
     {{"WAYLAND_DISPLAY", "no-such-compositor"}},
     Peer::None,
     "no-such-compositor"},
    {"HandedDescriptorIsNone",
     {{"WAYLAND_SOCKET", "77"}, {"WAYLAND_DISPLAY", ""}},
     Peer::None,
     "WAYLAND_SOCKET"},
    {"PeerHangsUp", {{"WAYLAND_SOCKET", "3"}, {"WAYLAND_DISPLAY", ""}}, Peer::HangsUp, "Wayland"},
    {"PeerNeverAnswers",
     {{"WAYLAND_SOCKET", "3"}, {"WAYLAND_DISPLAY", ""}},
     Peer::Silent,
     "did not answer"},
};

class HackLayerUnreachable : public ::testing::TestWithParam<UnreachableCase> {};

TEST_P(HackLayerUnreachable, EndsWithStatusOneAndOneLine) {
    const UnreachableCase& c = GetParam();
    Sandbox sandbox;
    int pair[2] = {-1, -1};
    if (c.peer != Peer::None) {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        // The child's end becomes descriptor 3 (dup2 clears close-on-exec there).
        ASSERT_NE(dup2(pair[1], 3), -1);
        close(pair[1]);
        if (c.peer == Peer::HangsUp) close(pair[0]);
    }
    const auto started = Clock::now();
    const pid_t child = sandbox.Start(Program("somnara-fluid"), {"-layer"}, c.environment);
    if (c.peer != Peer::None) close(3);
    const Ended ended = sandbox.Finish(child, kSilentCompositorBound);
    if (c.peer == Peer::Silent) close(pair[0]);
    EXPECT_TRUE(ended.exited) << "signal " << ended.signal << ": " << ended.err;
    EXPECT_EQ(ended.status, 1) << ended.err;
    EXPECT_EQ(LineCount(ended.err), 1u) << ended.err;
    EXPECT_NE(ended.err.find(c.said), std::string::npos) << ended.err;
    EXPECT_LT(MillisecondsUntil(ended, started), kSilentCompositorBound.count());
}

INSTANTIATE_TEST_SUITE_P(Compositors, HackLayerUnreachable, ::testing::ValuesIn(kUnreachable),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace somnara::hack_test
