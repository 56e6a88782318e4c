// A fault on the render thread: one report appended to crash.log in its exact format, the host told
// (it stops and ends with status 1), the stop completing, the host's thread untouched; and a divide
// fault, which the crash handler does not take; a crash.log that is no regular file neither
// stalls the crash path nor receives the report.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <regex>

#include "saving_harness.h"

namespace somnara::testing {
namespace {

// One report of an access violation by a write on this 64-bit machine: addresses and registers are
// printed in full, at least eight digits.
const std::string kReport = "Module Gradient test \\(DIVE\\) crashed at "
                            "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n"
                            "ACCESS VIOLATION \\(xcpt # 0xC0000005\\)\n"
                            "xcpt info\\[0\\] flags = 0x02\n"
                            "xcpt info\\[1\\] faultaddr = 0x[0-9A-F]{8,16}\n"
                            "  ContextFlags = 0x00000007\n"
                            "  GS = 0x[0-9A-F]{8,16}\n"
                            "  FS = 0x[0-9A-F]{8,16}\n"
                            "  ES = 0x[0-9A-F]{8,16}\n"
                            "  DS = 0x[0-9A-F]{8,16}\n"
                            "  EAX = 0x[0-9A-F]{8,16}\n"
                            "  EBX = 0x[0-9A-F]{8,16}\n"
                            "  ECX = 0x[0-9A-F]{8,16}\n"
                            "  EDX = 0x[0-9A-F]{8,16}\n"
                            "  EDI = 0x[0-9A-F]{8,16}\n"
                            "  ESI = 0x[0-9A-F]{8,16}\n"
                            "  SS = 0x[0-9A-F]{8,16}\n"
                            "  ESP = 0x[0-9A-F]{8,16}\n"
                            "  EBP = 0x[0-9A-F]{8,16}\n"
                            "  EFLAGS = 0x[0-9A-F]{8,16}\n"
                            "  CS = 0x[0-9A-F]{8,16}\n"
                            "  EIP = 0x[0-9A-F]{8,16}\n";

TEST(RunCrash, FaultAfterThreeAppendsOneReportAndEndsWithStatus1) {
    TempFolder folder;
    const fs::path profile = WriteGradientProfile(folder.path(), {});
    const std::vector<std::string> arguments = {"--headless", "--profile",     profile.string(),
                                                "run",        kGradientModule, "--seconds",
                                                "30",         "--fault-after", "3"};
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const Outcome outcome = RunSomnara(arguments, folder.path());
        ASSERT_TRUE(outcome.exited) << "the host's thread never faulted; signal " << outcome.signal;
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(CountLines(outcome.err), 1u) << outcome.err;
        EXPECT_NE(outcome.err.find("crashed"), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("crash.log"), std::string::npos) << outcome.err;
        // Two frames were shown before the third access faulted; the stop then completed and the
        // host went on to report.
        EXPECT_NE(outcome.out.find("gradient_test_module: 2 frames"), std::string::npos)
            << outcome.out;
        // Each crash appends one report; the earlier ones stay.
        std::string expected;
        for (int i = 0; i < run; ++i)
            expected += kReport;
        const std::string log = ReadFile(folder / "crash.log");
        EXPECT_TRUE(std::regex_match(log, std::regex(expected))) << log;
    }
}

TEST(RunCrash, FaultIsReportedForRecordingsToo) {
    TempFolder folder;
    const fs::path profile = WriteGradientProfile(folder.path(), {});
    const Outcome outcome = RunSomnara({"--profile", profile.string(), "record", kGradientModule,
                                        "--frames", "10", "--out", "frames", "--fault-after", "3"},
                                       folder.path());
    ASSERT_TRUE(outcome.exited) << outcome.signal;
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_TRUE(std::regex_match(ReadFile(folder / "crash.log"), std::regex(kReport)));
    // The frames shown before the fault are whole pictures and stay.
    EXPECT_TRUE(fs::exists(folder / "frames/frame-000001.png"));
    EXPECT_FALSE(fs::exists(folder / "frames/frame-000002.png"));
}

TEST(RunCrash, ACrashLogThatIsNoRegularFileGetsNothingAndStallsNothing) {
    struct Case {
        const char* name;
        bool fifo; // else a link to a file elsewhere
    };
    for (const Case& c : {Case{"FIFO with a reader", true}, Case{"link", false}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path profile = WriteGradientProfile(folder.path(), {});
        const fs::path log = folder / "crash.log", elsewhere = folder / "elsewhere";
        std::ofstream(elsewhere) << "kept\n";
        int reader = -1;
        if (c.fifo) {
            ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
            reader = open(log.c_str(), O_RDONLY | O_NONBLOCK); // so an open for writing succeeds
        } else {
            fs::create_symlink(elsewhere, log);
        }
        const auto started = std::chrono::steady_clock::now();
        const Outcome outcome =
            RunSomnara({"--headless", "--profile", profile.string(), "run", kGradientModule,
                        "--seconds", "30", "--fault-after", "3"},
                       folder.path(), 20);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ASSERT_TRUE(outcome.exited) << outcome.signal;
        EXPECT_EQ(outcome.status, 1);
        EXPECT_LT(seconds, 10.0);
        EXPECT_EQ(CountLines(outcome.err), 1u) << outcome.err;
        EXPECT_NE(outcome.err.find("the report could not be written to crash.log"),
                  std::string::npos)
            << outcome.err;
        EXPECT_EQ(ReadFile(elsewhere), "kept\n");
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(read(reader, &byte, 1), 0); // the FIFO got nothing
            close(reader);
        }
    }
}

TEST(RunCrash, DivideFaultIsNotTakenByTheCrashHandler) {
    TempFolder folder;
    const fs::path profile = WriteGradientProfile(folder.path(), {.divideAtFrame = 3});
    const Outcome outcome = RunSomnara(
        {"--headless", "--profile", profile.string(), "run", kGradientModule, "--seconds", "30"},
        folder.path());
    // The process dies of the fault (a sanitizer build reports it first and exits instead).
    const bool diedOfIt = !outcome.exited && outcome.signal == SIGFPE;
    const bool sanitizerReported =
        outcome.exited && outcome.status != 0 && outcome.err.find("FPE") != std::string::npos;
    EXPECT_TRUE(diedOfIt || sanitizerReported)
        << "exited " << outcome.exited << " status " << outcome.status << " signal "
        << outcome.signal << "\n"
        << outcome.err;
    EXPECT_FALSE(fs::exists(folder / "crash.log"));
}

} // namespace
} // namespace somnara::testing
