// The somnara command line end to end: list, title, enabled, profile dump, the profile options and
// the one-line errors with their exit statuses.
#include <cstring>

#include "os2/prf.h"
#include "somnara_process.h"

namespace {

using namespace somnara_test;

// One expected row of the list output. The fields are text because they are compared with the
// printed columns as they stand, so enabled is "1" or "0" and not a number.
struct KnownModule {
    const char* name;
    const char* title;
    const char* enabled;
};

// Sorted by title, as list prints them.
const KnownModule kModules[] = {
    {"ambrel", "Ambrel (DIVE)", "1"},
    {"blobs", "Blobs (DIVE)", "1"},
    {"dastrel", "Dastrel (DIVE)", "1"},
    {"feltrix", "Feltrix (DIVE)", "1"},
    {"fluid", "Fluid (DIVE)", "1"},
    {"harnow", "Harnow (DIVE)", "1"},
    {"jorvel", "Jorvel (DIVE)", "1"},
    {"kessith", "Kessith (DIVE)", "1"},
    {"lorimet", "Lorimet (DIVE)", "1"},
    {"tarsel", "Tarsel (DIVE)", "1"},
    {"pellow", "Zzzz Velvane stub (DIVE)", "0"},
};

// Strips the column padding around a title. Only spaces count, and inner ones stay, so "  Blobs
// (DIVE)  " becomes "Blobs (DIVE)". Text made of spaces alone is emptied by the first loop, and
// the second then stops at its empty check.
std::string Trim(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    while (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    return text;
}

// Rows are matched to kModules by index, so the order is tested along with the contents. The stub
// shows that the title and not the name decides: "pellow" would come before "tarsel", but its
// title starts with "Zzzz".
TEST(HostCliTest, ListShowsEveryModuleSortedByTitleWithTheStubLast) {
    HostSandbox sandbox;
    const Outcome outcome = sandbox.Run({"list"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const std::vector<std::string> lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), std::size(kModules)) << outcome.out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Titles contain spaces themselves, so a row can't be split at each space. The name ends
        // at the first space, the flag starts after the last one, and what lies between is the
        // padded title.
        const size_t firstSpace = line.find(' '), lastSpace = line.rfind(' ');
        // Must stop the test here: with no space in the line, the substr calls below would start
        // at npos and throw.
        ASSERT_NE(firstSpace, std::string::npos) << line;
        EXPECT_EQ(line.substr(0, firstSpace), kModules[i].name) << line;
        EXPECT_EQ(Trim(line.substr(firstSpace, lastSpace - firstSpace)), kModules[i].title) << line;
        EXPECT_EQ(line.substr(lastSpace + 1), kModules[i].enabled) << line;
    }
    // Listing loaded every module once: each stored its record.
    EXPECT_EQ(HostSandbox::Values(sandbox.userProfile()).size(), std::size(kModules));
}

TEST(HostCliTest, ListReadsTheModuleFolderAndSkipsFilesThatAreNoModules) {
    HostSandbox sandbox;
    const std::string folder = sandbox.File("modules");
    fs::create_directory(folder);
    fs::copy_file(SOMNARA_MODULE_DIR "/pellow.so", folder + "/pellow.so");
    fs::copy_file(SOMNARA_MODULE_DIR "/blobs.so", folder + "/blobs.so");
    WriteFile(folder + "/broken.so", "not a library\n");
    WriteFile(folder + "/readme.txt", "ignored: not a .so file\n");
    // The whole text is compared, so the column widths are fixed here too: titles start at offset
    // 11 and flags at offset 38 in both rows, however long the name or title is.
    const std::string expected = "blobs      Blobs (DIVE)               1\n"
                                 "pellow     Zzzz Velvane stub (DIVE)   0\n";

    const Outcome byOption = sandbox.Run({"--modules", folder, "list"});
    EXPECT_EQ(byOption.status, 0) << byOption.err;
    EXPECT_EQ(byOption.out, expected);
    // Only broken.so earns a warning, since its suffix makes it a candidate that then fails to
    // load. The text file is passed over silently, and the bad candidate neither changes the exit
    // status nor hides the modules beside it.
    const std::vector<std::string> warnings = Lines(byOption.err);
    ASSERT_EQ(warnings.size(), 1u) << byOption.err;
    EXPECT_NE(warnings[0].find("broken.so"), std::string::npos) << warnings[0];

    // Start and Finish take the place of Run here because the folder is passed through the child's
    // environment. The output must match that of the --modules option exactly.
    const Outcome byEnvironment =
        sandbox.Finish(sandbox.Start({"list"}, 0, {{"SOMNARA_MODULE_PATH", folder}}));
    EXPECT_EQ(byEnvironment.out, expected);
}

TEST(HostCliTest, TitleByNameAndByPath) {
    HostSandbox sandbox;
    for (const KnownModule& module : kModules) {
        const Outcome outcome = sandbox.Run({"title", module.name});
        EXPECT_EQ(outcome.status, 0) << module.name << ": " << outcome.err;
        EXPECT_EQ(outcome.out, std::string(module.title) + "\n");
    }
    // A module can also be given as a path to its file, and a bare name can be looked up in a
    // folder given by --modules. Both must print the same title as the plain name.
    const Outcome byPath = sandbox.Run({"title", SOMNARA_MODULE_DIR "/lorimet.so"});
    EXPECT_EQ(byPath.out, "Lorimet (DIVE)\n");
    const Outcome byFolder = sandbox.Run({"--modules", SOMNARA_MODULE_DIR, "title", "blobs"});
    EXPECT_EQ(byFolder.out, "Blobs (DIVE)\n");
}

// All steps share one sandbox, so each run is a new process that sees what the earlier ones stored
// in the user profile. Their order therefore matters.
TEST(HostCliTest, EnabledPrintsAndStoresTheFlag) {
    HostSandbox sandbox;
    struct Step {
        std::vector<std::string> arguments;
        const char* printed;
    };
    // Without a value the command prints the stored flag; with one it stores the flag and prints
    // the result. Harnow starts at 1, goes to 0, still reads 0 in the next process, and returns to
    // 1. The stub stays at 0: asked to take 1, it prints 0 and reads back 0 afterwards.
    const Step steps[] = {
        {{"enabled", "harnow"}, "1\n"}, {{"enabled", "harnow", "0"}, "0\n"},
        {{"enabled", "harnow"}, "0\n"}, {{"enabled", "harnow", "1"}, "1\n"},
        {{"enabled", "harnow"}, "1\n"}, {{"enabled", "pellow", "1"}, "0\n"},
        {{"enabled", "pellow"}, "0\n"},
    };
    for (const Step& step : steps) {
        const Outcome outcome = sandbox.Run(step.arguments);
        EXPECT_EQ(outcome.status, 0) << step.arguments.back() << ": " << outcome.err;
        EXPECT_EQ(outcome.out, step.printed) << step.arguments.back();
    }
    const auto values = HostSandbox::Values(sandbox.userProfile());
    // The keys join application and title with a slash, and at() throws if the record was never
    // stored.
    const std::vector<uint8_t>& harnow = values.at("Somnara/Harnow (DIVE)");
    ASSERT_EQ(harnow.size(), 72u);
    // The enabled flag takes bytes 40 to 43, low byte first, after the version, the title and its
    // padding. The last harnow step stored 1, so byte 40 is 1.
    EXPECT_EQ(harnow[40], 1);
    const std::vector<uint8_t>& stub = values.at("Somnara/Zzzz Velvane stub (DIVE)");
    // The stub's record ends with the flag: 40 bytes before it and 4 for the flag make 44. All
    // four bytes must be zero after the attempt to enable it.
    ASSERT_EQ(stub.size(), 44u);
    EXPECT_EQ(std::vector<uint8_t>(stub.begin() + 40, stub.end()),
              (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(HostCliTest, ProfileDumpShowsEveryValueInHex) {
    HostSandbox sandbox;
    const std::string profile = sandbox.File("private.db");
    // Asking for a title is enough to fill the profile, because loading the module stores its
    // default record. --profile directs that record to the private file and leaves the user
    // profile alone.
    ASSERT_EQ(sandbox.Run({"--profile", profile, "title", "jorvel"}).status, 0);
    // version; "Jorvel (DIVE)" and 20 zero bytes; padding, enabled; resolution block; colours;
    // padding, lowerCpuLoad, framedWindow.
    const std::string jorvel = "Somnara\tJorvel (DIVE)\t72\t"
                               "00 00 01 00 "
                               "4A 6F 72 76 65 6C 20 28 44 49 56 45 29 00 00 00 00 00 00 00 00 00 "
                               "00 00 00 00 00 00 00 00 00 00 00 "
                               "00 00 00 01 00 00 00 "
                               "02 00 90 01 2C 01 "
                               "00 00 00 00 00 FF 00 FF 00 FF 00 00 "
                               "00 00 00 00 00 00 00 00 00 00"
                               "\n";
    // The file can be named as the command's argument or chosen with --profile, and both ways must
    // give the same bytes. In the expected line the resolution block holds 90 01 and 2C 01, which
    // are 400 and 300 with the low byte first.
    const Outcome named = sandbox.Run({"profile", "dump", profile});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, jorvel);
    const Outcome inUse = sandbox.Run({"--profile", profile, "profile", "dump"});
    EXPECT_EQ(inUse.out, jorvel);

    // Without --profile: the user profile, still empty.
    const Outcome user = sandbox.Run({"profile", "dump"});
    // Having nothing stored in the user profile is no error: the dump prints nothing and exits
    // with 0. A missing file named as the argument gets status 2 instead, as the bad input test
    // checks.
    EXPECT_EQ(user.status, 0) << user.err;
    EXPECT_EQ(user.out, "");
    ASSERT_EQ(sandbox.Run({"title", "blobs"}).status, 0);
    const std::vector<std::string> lines = Lines(sandbox.Run({"profile", "dump"}).out);
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test. It covers the
    // names, the size and the first four bytes; the record is 64 bytes long here against 72 for
    // jorvel, as sizes differ between modules.
    EXPECT_EQ(lines[0].rfind("Somnara\tBlobs (DIVE)\t64\t00 00 01 00 ", 0), 0u) << lines[0];
}

// Bad usage and bad input: exit status 2, nothing on standard output, one line on standard error
// that names what was wrong.
TEST(HostCliTest, BadInputGetsStatusTwoAndOneLine) {
    HostSandbox sandbox;
    const std::string notes = sandbox.File("notes.txt");
    WriteFile(notes, "hello\n");
    const std::string libz = "/lib/x86_64-linux-gnu/libz.so.1";
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> mentions;
    };
    // Each case lists texts that must all occur in the single error line. A misspelt option is
    // named without its value, so "--fromat=gif" is reported as --fromat, and the hint points to
    // the help of the command it was given to, down to "profile dump". Empty values are shown as
    // '' so that they remain visible in the message.
    std::vector<Case> cases = {
        {{"title", "nosuchmodule"}, {"nosuchmodule", "unknown module", "somnara list"}},
        {{"title", notes}, {notes, "not a somnara module"}},
        {{"enabled", "./no/such/file.so"}, {"./no/such/file.so"}},
        {{"--bogus", "list"}, {"unknown option --bogus", "somnara --help"}},
        {{"run", "blobs", "--secnds", "3"}, {"unknown option --secnds", "somnara run --help"}},
        {{"record", "blobs", "--frames", "1", "--out", notes + "-out", "--fromat=gif"},
         {"unknown option --fromat", "somnara record --help"}},
        {{"profile", "dump", "--all"}, {"unknown option --all", "somnara profile dump --help"}},
        {{"title", "blobs", "extra"}, {"unexpected argument extra", "somnara title --help"}},
        {{}, {"subcommand"}},
        {{"title"}, {"MODULE"}},
        {{"frobnicate"}, {"frobnicate"}},
        {{"--screen", "12x", "list"}, {"--screen", "12x"}},
        {{"--screen", "0x768", "list"}, {"0x768"}},
        {{"enabled", "blobs", "yes"}, {"yes"}},
        {{"enabled", "blobs", "-1"}, {"-1"}},
        {{"enabled", "blobs", "2"}, {"VALUE 2", "0 to 1"}},
        {{"--profile", "", "enabled", "blobs", "0"}, {"--profile ''"}},
        {{"--modules", "", "list"}, {"--modules ''"}},
        {{"run", "blobs", "--screenshot", ""}, {"--screenshot ''"}},
        {{"profile", "dump", notes}, {notes, "not a profile"}},
        {{"profile", "dump", sandbox.File("missing.db")}, {"missing.db"}},
        {{"--modules", sandbox.File("nowhere"), "list"}, {"nowhere"}},
    };
    // A genuine shared library that is no module must get the same message as the text file. The
    // case is added only where the library exists at this path, since elsewhere it would test a
    // missing file.
    if (fs::exists(libz)) cases.push_back({{"title", libz}, {libz, "not a somnara module"}});
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments)
            shown += argument + " ";
        const Outcome outcome = sandbox.Run(c.arguments);
        EXPECT_EQ(outcome.status, 2) << shown << "\n" << outcome.err;
        EXPECT_EQ(outcome.out, "") << shown;
        const std::vector<std::string> lines = Lines(outcome.err);
        ASSERT_EQ(lines.size(), 1u) << shown << "\n" << outcome.err;
        // Again a prefix test: the line has to begin with the program's name.
        EXPECT_EQ(lines[0].rfind("somnara: ", 0), 0u) << lines[0];
        for (const std::string& mention : c.mentions)
            EXPECT_NE(lines[0].find(mention), std::string::npos) << shown << ": " << lines[0];
    }
    // The notes file was passed both as a module and as a profile, and neither use may alter it.
    // Several cases also name a real module beside a bad argument, so the user profile stays
    // absent only if arguments are rejected before a module's record is stored.
    EXPECT_EQ(ReadFile(notes), "hello\n");
    EXPECT_FALSE(fs::exists(sandbox.userProfile())) << "a bad line touched the user profile";
}

// Every command's help: each option once with its type, the test aids working but not shown.
TEST(HostCliTest, HelpShowsTypesPlainlyAndLeavesTheTestAidsOut) {
    HostSandbox sandbox;
    const std::vector<std::vector<std::string>> helps = {{"--help"},
                                                         {"run", "--help"},
                                                         {"record", "--help"},
                                                         {"demo", "--help"},
                                                         {"cycle", "--help"},
                                                         {"enabled", "--help"},
                                                         {"profile", "dump", "--help"}};
    for (const std::vector<std::string>& help : helps) {
        SCOPED_TRACE(help.front());
        const Outcome outcome = sandbox.Run(help);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        // These texts must be absent from each help page. " S:" and " N:" would be a type letter
        // followed by a colon, whereas the plain form looked for below is "--seconds S " with a
        // space after the letter.
        for (const char* hidden : {"--fault-after", "--depth", " S:", " N:", "BITS"})
            EXPECT_EQ(outcome.out.find(hidden), std::string::npos) << hidden << "\n" << outcome.out;
    }
    // Absence checks alone would pass on an empty page, so these two lines make sure that real
    // options are listed.
    EXPECT_NE(sandbox.Run({"--help"}).out.find("--verbose"), std::string::npos);
    EXPECT_NE(sandbox.Run({"run", "--help"}).out.find("--seconds S "), std::string::npos);
}

// The accepted counterpart of "12x" and "0x768" in the bad input cases. The options before the
// command must leave its output unchanged.
TEST(HostCliTest, ScreenOptionAcceptsWidthByHeight) {
    HostSandbox sandbox;
    const Outcome outcome = sandbox.Run({"--headless", "--screen", "640x480", "title", "fluid"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "Fluid (DIVE)\n");
}

// Two hosts load one module against one new profile at the same moment: both succeed and the
// profile ends with the one default record, which both report alike.
TEST(HostCliTest, TwoHostsLoadingOneModuleAgreeOnTheRecord) {
    HostSandbox sandbox;
    // Each round uses a new file name, so both hosts start without a stored record every time, and
    // four rounds give the two processes more chances to overlap.
    for (int round = 0; round < 4; ++round) {
        const std::string profile = sandbox.File("shared" + std::to_string(round) + ".db");
        // Both children are started before either is waited for. The numbers 1 and 2 keep their
        // captured output apart, and Finish has to be given the same number as Start.
        const pid_t first = sandbox.Start({"--profile", profile, "enabled", "kessith"}, 1);
        const pid_t second = sandbox.Start({"--profile", profile, "enabled", "kessith"}, 2);
        const Outcome a = sandbox.Finish(first, 1), b = sandbox.Finish(second, 2);
        EXPECT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(b.status, 0) << b.err;
        EXPECT_EQ(a.out, "1\n");
        EXPECT_EQ(b.out, "1\n");
        const auto values = HostSandbox::Values(profile);
        ASSERT_EQ(values.size(), 1u);
        const std::vector<uint8_t>& record = values.at("Somnara/Kessith (DIVE)");
        ASSERT_EQ(record.size(), 72u);
        // The title follows the 4 version bytes. "Kessith (DIVE)" has 14 characters, so comparing
        // 15 bytes includes the terminating zero and rules out a longer title.
        EXPECT_EQ(std::memcmp(record.data() + 4, "Kessith (DIVE)", 15), 0);
        // A third host reads it back and accepts it as it stands.
        const Outcome dumpBefore = sandbox.Run({"profile", "dump", profile});
        // Loading the module again must not rewrite the record with other contents: the dumps
        // before and after are compared in full, so a single changed byte would show.
        ASSERT_EQ(sandbox.Run({"--profile", profile, "title", "kessith"}).status, 0);
        EXPECT_EQ(sandbox.Run({"profile", "dump", profile}).out, dumpBefore.out);
    }
}

} // namespace
