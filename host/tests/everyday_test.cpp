// What a person uses day to day, end to end and headless: --version, --help naming every command,
// reset bringing one module's defaults back, and cycle going round the enabled modules only.
#include <algorithm>
#include <csignal>
#include <regex>
#include <thread>

#include "somnara_process.h"

namespace {

using namespace somnara_test;

const char* const kCommands[] = {"list",   "title", "enabled", "setup", "run",
                                 "record", "demo",  "cycle",   "reset", "profile"};

// The stub pellow is left out: its flag reads 0 whatever is stored, so it does not count among the
// enabled modules that the cycle tests set up.
const char* const kModuleNames[] = {"ambrel", "blobs",  "dastrel", "feltrix", "fluid",
                                    "harnow", "jorvel", "kessith", "lorimet", "tarsel"};

TEST(Everyday, VersionIsOneLine) {
    HostSandbox sandbox;
    const Outcome outcome = sandbox.Run({"--version"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // regex_match has to cover the whole output, so a second line or a missing newline fails as
    // well.
    EXPECT_TRUE(std::regex_match(outcome.out, std::regex("somnara [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << outcome.out;
}

TEST(Everyday, HelpNamesEveryCommandAndEachCommandHasItsOwn) {
    HostSandbox sandbox;
    const Outcome help = sandbox.Run({"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    for (const char* command : kCommands) {
        SCOPED_TRACE(command);
        // The line break, two spaces of indent and the space after the name tie the match to an
        // entry of the command list, so a mention within a sentence does not count.
        EXPECT_TRUE(std::regex_search(help.out, std::regex(std::string("\n  ") + command + " ")))
            << help.out;
        const Outcome own = sandbox.Run({command, "--help"});
        EXPECT_EQ(own.status, 0) << own.err;
        EXPECT_NE(own.out.find(std::string("Usage: somnara ") + command), std::string::npos)
            << own.out;
    }
}

TEST(Everyday, ResetRemovesOnlyThatModulesRecord) {
    HostSandbox sandbox;
    // Moves fluid off its default of 1, so that the 1 read after the reset cannot be a leftover.
    ASSERT_EQ(sandbox.Run({"enabled", "fluid", "0"}).status, 0);
    ASSERT_EQ(sandbox.Run({"list"}).status, 0); // every module stores its record
    auto before = HostSandbox::Values(sandbox.userProfile());
    ASSERT_TRUE(before.count("Somnara/Fluid (DIVE)"));

    const Outcome reset = sandbox.Run({"reset", "fluid"});
    EXPECT_EQ(reset.status, 0) << reset.err;
    before.erase("Somnara/Fluid (DIVE)");
    // Comparing whole maps shows both that fluid's record is gone and that the others kept their
    // bytes. It must come before the next query, which loads fluid and so stores its record again.
    EXPECT_EQ(HostSandbox::Values(sandbox.userProfile()), before);
    EXPECT_EQ(sandbox.Run({"enabled", "fluid"}).out, "1\n"); // its default is back

    const Outcome unknown = sandbox.Run({"reset", "nosuchmodule"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("nosuchmodule"), std::string::npos) << unknown.err;
}

// Runs cycle until it has announced `turns` modules, then ends it; its turn lines.
std::vector<std::string> CycleTurns(const HostSandbox& sandbox, std::vector<std::string> options,
                                    size_t turns) {
    std::vector<std::string> arguments{"--headless", "cycle", "--each", "0.1"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const pid_t child = sandbox.Start(arguments);
    std::vector<std::string> announced;
    // Polls every 50 ms for at most 600 rounds, about 30 seconds; after that the list comes back
    // shorter than asked and the caller's comparison fails.
    for (int i = 0; i < 600 && announced.size() < turns; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The output file is read from its start in each round, so the lines of the round before
        // must go or they would be counted twice.
        announced.clear();
        for (const std::string& line : Lines(ReadFile(sandbox.File("out0"))))
            if (std::regex_match(line, std::regex("[0-9]+/[0-9]+ .*"))) announced.push_back(line);
    }
    // Cycle goes round without end, so it is killed here; Finish then collects the child, and its
    // status is of no interest.
    kill(child, SIGKILL);
    sandbox.Finish(child);
    return announced;
}

TEST(Everyday, CycleGoesRoundTheEnabledModulesOnly) {
    HostSandbox sandbox;
    for (const char* module : kModuleNames) {
        const bool keep = std::string(module) == "blobs" || std::string(module) == "lorimet";
        // The flag is written for both groups, so exactly two modules remain and the turns are
        // numbered out of 2.
        ASSERT_EQ(sandbox.Run({"enabled", module, keep ? "1" : "0"}).status, 0) << module;
    }
    const std::vector<std::string> inOrder = CycleTurns(sandbox, {}, 5);
    EXPECT_EQ(inOrder, (std::vector<std::string>{"1/2 Blobs (blobs)", "2/2 Lorimet (lorimet)",
                                                 "1/2 Blobs (blobs)", "2/2 Lorimet (lorimet)",
                                                 "1/2 Blobs (blobs)"}));
    // Shuffled, every round still shows each enabled module once.
    const std::vector<std::string> shuffled = CycleTurns(sandbox, {"--shuffle"}, 6);
    // The loop below indexes up to 5, so a short list has to stop the test here.
    ASSERT_EQ(shuffled.size(), 6u);
    for (size_t round = 0; round < 3; ++round) {
        // Round r is made of entries 2r and 2r + 1, so round 1 takes 2 and 3. substr(4) drops the
        // "1/2 " in front, and sorting then makes the shuffled order irrelevant.
        std::vector<std::string> modules{shuffled[2 * round].substr(4),
                                         shuffled[2 * round + 1].substr(4)};
        std::sort(modules.begin(), modules.end());
        EXPECT_EQ(modules, (std::vector<std::string>{"Blobs (blobs)", "Lorimet (lorimet)"}));
    }
}

TEST(Everyday, CycleWithNoModuleEnabledSaysSo) {
    HostSandbox sandbox;
    for (const char* module : kModuleNames)
        ASSERT_EQ(sandbox.Run({"enabled", module, "0"}).status, 0) << module;
    // Run waits for the end of the process, so this relies on cycle giving up by itself when it
    // has nothing to show. The status is 1, not the 2 of an unknown module.
    const Outcome outcome = sandbox.Run({"--headless", "cycle"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("no module is enabled"), std::string::npos) << outcome.err;
}

} // namespace
