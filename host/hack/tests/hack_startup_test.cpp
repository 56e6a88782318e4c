// What a screen-saver program puts in place first: /dev/null on standard descriptors it was
// started without, and its working folder in the state folder ($XDG_STATE_HOME/somnara).
#include <gtest/gtest.h>

#include "hack_process.h"

namespace somnara::hack_test {
namespace {

using std::chrono::milliseconds;

std::string LinkOf(pid_t child, const std::string& entry) {
    std::error_code error;
    return fs::read_symlink("/proc/" + std::to_string(child) + "/" + entry, error).string();
}

// A child started with descriptors 0 to 2 closed.
pid_t StartWithoutDescriptors(const Sandbox& sandbox) {
    const std::string program = Program("somnara-fluid");
    const pid_t child = fork();
    if (child != 0) return child;
    setenv("HOME", sandbox.home().c_str(), 1);
    unsetenv("XDG_STATE_HOME");
    for (int fd = 0; fd <= 2; ++fd)
        close(fd);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

TEST(HackStartup, ClosedStandardDescriptorsBecomeDevNull) {
    Sandbox sandbox;
    const pid_t child = StartWithoutDescriptors(sandbox);
    std::this_thread::sleep_for(milliseconds(700));
    for (const char* fd : {"fd/0", "fd/1", "fd/2"})
        EXPECT_EQ(LinkOf(child, fd), "/dev/null") << fd;
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
}

TEST(HackStartup, WorksInTheStateFolder) {
    Sandbox sandbox;
    const fs::path state = sandbox.file("state");
    const pid_t child =
        sandbox.Start(Program("somnara-fluid"), {}, {{"XDG_STATE_HOME", state.string()}});
    std::this_thread::sleep_for(milliseconds(700));
    EXPECT_EQ(LinkOf(child, "cwd"), (state / "somnara").string());
    kill(child, SIGTERM);
    EXPECT_EQ(sandbox.Finish(child).signal, SIGTERM);
}

} // namespace
} // namespace somnara::hack_test
