// The render thread stays at idle priority when the system will not lift it, as for every
// ordinary user: the saving commands keep quiet about it unless --verbose asks.
#include <sys/prctl.h>
#include <sys/resource.h>

#include <linux/capability.h>

#include "somnara_process.h"

namespace {

using namespace somnara_test;

// Runs somnara as a process that may not leave idle-time scheduling, whoever runs the test: no
// CAP_SYS_NICE after the exec, and no RLIMIT_NICE to allow it instead.
Outcome RunWithoutNice(const HostSandbox& sandbox, const std::vector<std::string>& arguments) {
    const pid_t child = fork();
    if (child == 0) {
        sandbox.RedirectOutput();
        const rlimit noNice{0, 0};
        if (setrlimit(RLIMIT_NICE, &noNice) != 0) _exit(126);
        if (geteuid() == 0 && prctl(PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0) != 0) _exit(126);
        setenv("SOMNARA_USER_PROFILE", sandbox.userProfile().c_str(), 1);
        somnara_test::ExecProgram(SOMNARA_BINARY_DIR "/bin/somnara", arguments);
    }
    return sandbox.Finish(child);
}

TEST(PriorityNote, IdlePriorityIsNewsOnlyWhenAskedFor) {
    HostSandbox sandbox;
    const std::string note = "leaving idle-time scheduling needs CAP_SYS_NICE";
    const std::string out = sandbox.File("frames");
    struct Case {
        std::vector<std::string> arguments;
        bool verbose;
    };
    const Case cases[] = {
        {{"--headless", "run", "blobs", "--seconds", "0.5"}, false},
        {{"record", "blobs", "--frames", "20", "--out", out}, false},
        {{"--verbose", "--headless", "run", "blobs", "--seconds", "0.5"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[c.verbose ? 2 : 1]);
        const Outcome outcome = RunWithoutNice(sandbox, c.arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        if (c.verbose) {
            EXPECT_EQ(Lines(outcome.err).size(), 1u) << outcome.err;
            EXPECT_NE(outcome.err.find(note), std::string::npos) << outcome.err;
        } else {
            EXPECT_EQ(outcome.err, "");
        }
    }
}

} // namespace
