// The programs' command line, black-box through build/bin/somnara-fluid: both dash forms,
// `=value`, whole names, values checked, and the one-line refusals with status 2.
#include <gtest/gtest.h>

#include "hack_process.h"

namespace somnara::hack_test {
namespace {

// One row is one run of the program. A refusing row carries a single mistake and no -version, so a
// parser that let the mistake through would start the saver instead of ending with 2.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    int status; // 0: parsed (each case ends with -version); 2: refused with one line
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandLineCase; without it a failing case is printed as raw bytes.
void PrintTo(const CommandLineCase& c, std::ostream* out) {
    *out << c.name;
}

// Cases that parse end with -version, so the program stops once the whole line is taken.
const CommandLineCase kCommandLines[] = {
    {"OneDash", {"-root", "-version"}, 0},
    {"TwoDashes", {"--root", "--version"}, 0},
    {"ValueAfterEquals", {"--seed=12", "-version"}, 0},
    {"ValueAsNextWord", {"-seed", "12", "-version"}, 0},
    {"NegativeSeed", {"-seed", "-3", "-version"}, 0},
    {"HexWindowId", {"-window-id", "0x1a00004", "-version"}, 0},
    {"DecimalWindowId", {"--window-id=27262980", "-version"}, 0},
    {"RootAndWindowIdEitherOrder", {"-window-id", "5", "--root", "-version"}, 0},
    {"FrameRateOptions", {"-fps", "-max-fps", "30", "-smooth", "-version"}, 0},
    {"ProfileAndModule", {"-profile", "p.db", "-module", "fluid", "-version"}, 0},
    {"LayerOnOneOutput", {"-layer", "--output=DP-1", "-version"}, 0},
    {"NoProfile", {"--root", "--no-profile", "-version"}, 0},
    {"ProfileAndNoProfile", {"-profile", "p.db", "-no-profile"}, 2},
    {"PrefixIsNoName", {"-ro"}, 2},
    {"LongerIsNoName", {"-rooted"}, 2},
    {"UnknownOption", {"-speed", "5"}, 2},
    {"BareWord", {"root"}, 2},
    {"DashesAlone", {"--"}, 2},
    {"ValueToAFlag", {"--root=1"}, 2},
    {"MissingValue", {"-seed"}, 2},
    {"SeedNotANumber", {"-seed", "12x"}, 2},
    {"WindowIdTrailingJunk", {"-window-id", "0x12zz"}, 2},
    {"WindowIdEmptyHex", {"-window-id", "0x"}, 2},
    {"WindowIdSigned", {"-window-id", "-5"}, 2},
    {"WindowIdZero", {"-window-id", "0"}, 2},
    {"WindowIdTooLarge", {"-window-id", "0x100000000"}, 2},
    {"WindowIdWithSpace", {"-window-id", "12 "}, 2},
    {"MaxFpsZero", {"-max-fps", "0"}, 2},
    {"MaxFpsTooHigh", {"-max-fps=100000"}, 2},
    {"OutputWithoutLayer", {"-output", "HEADLESS-1"}, 2},
    {"OutputEmpty", {"-layer", "-output="}, 2},

    {"EmptyModule", {"-module="}, 2},
};

class HackCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(HackCommandLine, ParsesOrRefusesWithOneLine) {
    const CommandLineCase& c = GetParam();
    // A new sandbox for each case also unsets XSCREENSAVER_WINDOW, so the -root rows don't depend
    // on the environment the tests were started from.
    Sandbox sandbox;
    const Ended ended = sandbox.Run(Program("somnara-fluid"), c.arguments);
    // A child that a signal ended, or that Finish killed at its 60 second limit, leaves status at
    // -1, so the checks below would only repeat this failure.
    ASSERT_TRUE(ended.exited) << "signal " << ended.signal << ": " << ended.err;
    EXPECT_EQ(ended.status, c.status) << ended.err;
    if (c.status == 0) {
        // The whole output is compared, so anything printed besides the version line fails the
        // case.
        EXPECT_EQ(ended.out, "somnara-fluid " SOMNARA_VERSION_TEXT "\n");
        EXPECT_EQ(ended.err, "");
    } else {
        // LineCount counts newline characters: a message without its final newline counts as 0 and
        // fails too.
        EXPECT_EQ(LineCount(ended.err), 1u) << ended.err;
        // rfind with position 0 can match only at the start, so this is a prefix test: 0 when the
        // message opens with the program's name, npos otherwise.
        EXPECT_EQ(ended.err.rfind("somnara-fluid: ", 0), 0u) << ended.err;
        EXPECT_EQ(ended.out, "");
    }
}

// The row's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores. Two rows give the same window ID in both notations: 0x1a00004 is
// 27262980. WindowIdTooLarge is 2^32, one more than 32 bits hold.
INSTANTIATE_TEST_SUITE_P(Cases, HackCommandLine, ::testing::ValuesIn(kCommandLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HackProgramName, PicksTheModuleAndNamesTheVersion) {
    Sandbox sandbox;
    EXPECT_EQ(sandbox.Run(Program("somnara-blobs"), {"-version"}).out,
              "somnara-blobs " SOMNARA_VERSION_TEXT "\n");
    // The version line names the chosen module, not the executable that was started: somnara-hack
    // with lorimet answers as somnara-lorimet.
    EXPECT_EQ(sandbox.Run(Program("somnara-hack"), {"-module", "lorimet", "--version"}).out,
              "somnara-lorimet " SOMNARA_VERSION_TEXT "\n");
}

TEST(HackProgramName, GenericProgramNeedsAModule) {
    Sandbox sandbox;
    const Ended ended = sandbox.Run(Program("somnara-hack"), {});
    // If the program ran instead of refusing, Finish would kill it and status would be -1.
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(LineCount(ended.err), 1u) << ended.err;
}

TEST(HackProgramName, UnknownModuleIsBadUsage) {
    Sandbox sandbox;
    const Ended ended = sandbox.Run(Program("somnara-hack"), {"-module", "nosuchmodule"});
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(LineCount(ended.err), 1u) << ended.err;
}

TEST(HackProgramName, RootRefusesAWindowIdInTheEnvironmentThatIsNone) {
    Sandbox sandbox;
    // The value starts like a valid hexadecimal ID, so a parser that stopped at the first bad
    // character would accept 0x12. Its newline also tests the message: echoed unescaped, it would
    // make two lines of one.
    const Ended ended =
        sandbox.Run(Program("somnara-fluid"), {"-root"}, {{"XSCREENSAVER_WINDOW", "0x12\nzz"}});
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(LineCount(ended.err), 1u) << ended.err;
}

TEST(HackHelp, ListsEveryOptionOnce) {
    Sandbox sandbox;
    const Ended ended = sandbox.Run(Program("somnara-fluid"), {"--help"});
    EXPECT_EQ(ended.status, 0);
    // The two spaces put in front match an option where its entry is indented, not a mention
    // inside a sentence. The space after -window keeps -window-id from satisfying it.
    for (const char* option : {"-root", "-window-id ID", "-window ", "-fps", "-max-fps N",
                               "-seed N", "-profile FILE", "-smooth", "-module NAME", "-version"})
        EXPECT_NE(ended.out.find(std::string("  ") + option), std::string::npos) << option;
    // The program does accept -fault-after, which the crash test passes. The search leaves out
    // dash and indentation, so a mention anywhere in the help fails.
    EXPECT_EQ(ended.out.find("fault-after"), std::string::npos) << "a test option is listed";
}

} // namespace
} // namespace somnara::hack_test
