// `somnara register` and `unregister` on a temporary HOME: without a preferences file, with one
// the daemon's settings program wrote (before and after it rewrote our entries), with files of
// every shape a person leaves, with the user's own entries and desktop entries, and with
// preferences, folders and leftovers that must stop or be cleared before anything is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "child_process.h"

namespace somnara_test {
namespace {

namespace fs = std::filesystem;

// Adjacent string literals join at compile time, so the directory macro must expand to a quoted
// string. The same macro builds the paths expected in the entries below, which ties them to the
// binary under test.
const std::string kSomnara = SOMNARA_BINARY_DIR "/bin/somnara";
const std::string kTestData = SOMNARA_SOURCE_DIR "/host/tests/testdata/";

// The programs list as xscreensaver-settings writes it (tabs and continuations included).
const std::string kPreferences = "# XScreenSaver Preferences File\n"
                                 "timeout:\t0:10:00\n"
                                 "programs:\t\t\t\t\t\t\t\t      \\\n"
                                 "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                                 "  GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
                                 "-\t\t\t\tqix --root\t\t\t\t    \\n\n"
                                 "\n"
                                 "pointerHysteresis:\t10\n";

// Each search resumes one character after the last hit, so overlapping matches count too: "aa"
// occurs twice in "aaa". An empty part would match at every position, so pass real text.
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Every round searches from the start again until nothing is found, so the replacement must not
// contain the text it replaces, or the loop would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at; (at = text.find(from)) != std::string::npos;)
        text.replace(at, from.size(), to);
    return text;
}

// GoogleTest builds a new fixture object for each test and each parameter, so every case starts
// with its own home and output folders, and no preferences, backup or data files carry over.
class Registration : public ::testing::Test {
  protected:
    Ended Somnara(const std::string& command,
                  const std::map<std::string, std::string>& extra = {}) {
        // Defaults for every run: the home and data folder are the test's own, so what a command
        // writes can be listed and compared afterwards.
        std::map<std::string, std::string> environment = {{"HOME", home_.path().string()},
                                                          {"XDG_DATA_HOME", dataHome_},
                                                          {"XDG_STATE_HOME", ""},
                                                          {"SOMNARA_XSCREENSAVER_CONFIG", ""},
                                                          {"SOMNARA_MODULE_PATH", ""}};
        // Applied after the defaults and by assignment, so a test can replace a default as well as
        // add a variable; insert() would keep the old value.
        for (const auto& [name, value] : extra)
            environment[name] = value;
        return RunToEnd(kSomnara, {command}, outputs_, environment);
    }
    void WritePreferences(const std::string& text) const {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before a command can read it. Earlier content is truncated.
        std::ofstream(home_ / ".xscreensaver", std::ios::binary) << text;
    }
    std::string Preferences() const { return FileText(home_ / ".xscreensaver"); }
    std::string Backup() const { return FileText(home_ / ".xscreensaver.somnara-backup"); }
    // Lists regular files alone, by path relative to the data folder. Folders left empty do not
    // show, nor does a link to something that is not a regular file. Sorting is needed because
    // directory iteration has no fixed order.
    std::vector<std::string> DataFiles() const {
        std::vector<std::string> files;
        std::error_code error;
        // With the error code, a data folder that does not exist gives an empty range instead of
        // an exception, so a test may ask before anything was written or after all of it was
        // removed.
        for (const auto& entry : fs::recursive_directory_iterator(dataHome_, error))
            if (entry.is_regular_file())
                files.push_back(fs::relative(entry.path(), dataHome_).string());
        std::sort(files.begin(), files.end());
        return files;
    }
    // Unlike DataFiles, this keeps folders and links, so even an empty folder made by a refused
    // command changes the list. It compares names only; changed content needs a check of its own.
    std::vector<std::string> HomeFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(home_.path()))
            files.push_back(fs::relative(entry.path(), home_.path()).string());
        std::sort(files.begin(), files.end());
        return files;
    }

    // home_ must stay declared before dataHome_, since members are initialised in the order of
    // declaration and dataHome_ is built from it.
    TemporaryFolder home_, outputs_; // the runs' standard output and error go to outputs_
    const std::string dataHome_ = home_ / "data";
};

TEST_F(Registration, WithoutAPreferencesFileSaysHowAndWritesTheDesktopEntries) {
    const Ended ended = Somnara("register");
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_NE(ended.out.find("~/.xscreensaver does not exist yet: run xscreensaver-settings"),
              std::string::npos)
        << ended.out;
    // Register only points to the settings program; it must not create the preferences itself.
    EXPECT_FALSE(fs::exists(home_ / ".xscreensaver"));
    const std::vector<std::string> files = DataFiles();
    // The count is exact: a program added to or dropped from what register installs changes this
    // number.
    EXPECT_EQ(files.size(), 20u);
    EXPECT_NE(
        std::find(files.begin(), files.end(), "applications/screensavers/somnara-fluid.desktop"),
        files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "xscreensaver/config/somnara-fluid.xml"),
              files.end());
    // The line breaks at both ends pin the whole line, so a longer command or another key ending
    // in Exec= would not match.
    EXPECT_NE(FileText(dataHome_ + "/applications/screensavers/somnara-fluid.desktop")
                  .find("\nExec=" SOMNARA_BINARY_DIR "/bin/somnara-fluid --root\n"),
              std::string::npos);

    EXPECT_EQ(Somnara("unregister").status, 0);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{});
}

TEST_F(Registration, AddsEachProgramOnceBacksUpOnceAndUnregisterRestoresExactly) {
    WritePreferences(kPreferences);
    // A mode unlike the 0644 a new file commonly gets, so a rewrite that replaced the file without
    // copying its permissions would show below.
    chmod((home_ / ".xscreensaver").c_str(), 0640);
    ASSERT_EQ(Somnara("register").status, 0);
    const std::string once = Preferences();
    EXPECT_EQ(Backup(), kPreferences);
    // The second run meets its own entries and must leave every byte as the first run did.
    ASSERT_EQ(Somnara("register").status, 0);
    EXPECT_EQ(Preferences(), once) << "nothing duplicated";

    // The earlier entries stay as they were; ours follow the last one, which now continues,
    // each under the name the daemon lists.
    EXPECT_TRUE(once.starts_with(kPreferences.substr(0, kPreferences.find("-\t\t\t\tqix"))));
    // In the original the qix line ends with the two characters \n and a line break. Here a
    // backslash stands before that line break, which carries the list on into the first added
    // entry.
    EXPECT_NE(
        once.find("-\t\t\t\tqix --root\t\t\t\t    \\n\\\n\t\t\t\t\"Ambrel\"  " SOMNARA_BINARY_DIR
                  "/bin/somnara-ambrel --root"),
        std::string::npos)
        << once;
    // The last added entry has no such backslash, and the blank line follows as before. Otherwise
    // the list would run on towards pointerHysteresis.
    EXPECT_NE(once.find("\"Tarsel\"  " SOMNARA_BINARY_DIR
                        "/bin/somnara-tarsel --root\t\t\t    \\n\n\npointerHysteresis"),
              std::string::npos)
        << once;
    struct stat info {};
    stat((home_ / ".xscreensaver").c_str(), &info);
    // The mask drops the file type bits that st_mode holds beside the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the file keeps its permissions";

    // A later edit by the user is kept; the backup is never overwritten.
    std::ofstream(home_ / ".xscreensaver", std::ios::app) << "splash:\tFalse\n";
    ASSERT_EQ(Somnara("unregister").status, 0);
    // Copying the backup over the file would lose the splash line, so this proves that unregister
    // edits the current text instead.
    EXPECT_EQ(Preferences(), kPreferences + "splash:\tFalse\n");
    EXPECT_EQ(DataFiles(), std::vector<std::string>{});
    ASSERT_EQ(Somnara("register").status, 0);
    // The file now holds the splash line too, so a fresh backup would differ from the first one.
    EXPECT_EQ(Backup(), kPreferences);
}

// One preferences file to take through register and unregister. The name becomes the test's
// suffix, so it must be unique and made of letters, digits or underscores.
struct ShapeCase {
    const char* name;
    std::string preferences;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it, a failure would print the struct as raw bytes.
void PrintTo(const ShapeCase& shape, std::ostream* out) {
    *out << shape.name;
}

class RegistrationShape : public Registration, public ::testing::WithParamInterface<ShapeCase> {};

// Register adds every program once; unregister then gives back the very bytes.
TEST_P(RegistrationShape, UnregisterGivesTheFileBackByteForByte) {
    const std::string& before = GetParam().preferences;
    WritePreferences(before);
    const Ended registered = Somnara("register");
    ASSERT_EQ(registered.status, 0) << registered.err;
    // Exactly one, so both a missing entry and a doubled one fail.
    EXPECT_EQ(Count(Preferences(), "/bin/somnara-fluid --root"), 1u) << Preferences();
    EXPECT_EQ(Count(Preferences(), "\"Fluid\"  "), 1u);
    const Ended unregistered = Somnara("unregister");
    ASSERT_EQ(unregistered.status, 0) << unregistered.err;
    EXPECT_EQ(Preferences(), before);
}

// Mind the escapes: "\\n\\\n" puts backslash, n, backslash and a line break in the file, that is,
// the entry separator and then a continuation. "programs: qix -root \\n\\" thus ends on a bare
// backslash with no line after it. The shapes differ mostly in how the list ends, because that is
// where register has to attach its entries and unregister has to find the old ending again.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RegistrationShape,
    ::testing::Values(
        ShapeCase{"AsTheSettingsProgramWritesIt", kPreferences},
        ShapeCase{"LastLineContinuesAtTheEndOfTheFile",
                  "programs:\t\\\n\tmaze -root \\n\\\n\tqix -root \\\n"},
        ShapeCase{"NoFinalNewline", "lock: False\nprograms: qix -root \\n\\\n  maze -root"},
        ShapeCase{"NoFinalNewlineAfterAContinuation", "programs: qix -root \\n\\"},
        ShapeCase{"LastContinuationJoinsACommentLine",
                  "programs:\t\\\n  qix -root \\n\\\n# my savers end here\nfade: True\n"},
        ShapeCase{"EntryContinuesIntoACommentLine",
                  "programs: qix -root \\\n# my savers end here\nfade: True\n"},
        ShapeCase{"OneEntryOnTheResourceLine", "programs: qix -root\n"},
        ShapeCase{"AnEmptyList", "timeout: 0:10:00\nprograms:\nfade: True\n"},
        ShapeCase{"AListThatIsDefinedTwice",
                  "programs: maze -root \\n\nlock: False\nprograms:\tqix -root \\n\n"},
        ShapeCase{"BlankContinuationsAtTheEnd",
                  "programs: \\\n  qix -root \\n\\\n\t\t\t\\\n\t\\\n\nfade: True\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// CR LF line ends: the daemon joins no line across them, so nothing we added would be listed.
TEST_F(Registration, CrLfPreferencesAreLeftAsTheyAreWithOneLine) {
    // Each continuation backslash is followed by a carriage return rather than directly by the
    // line feed.
    const std::string crlf = "timeout:\t0:10:00\r\nprograms:\t\\\r\n  qix -root \\n\\\r\n\r\n";
    WritePreferences(crlf);
    const Ended registered = Somnara("register");
    // Leaving the file alone is reported on standard output and counts as success, not as an
    // error.
    EXPECT_EQ(registered.status, 0) << registered.err;
    EXPECT_EQ(Count(registered.out, "CR LF"), 1u) << registered.out;
    EXPECT_EQ(Preferences(), crlf);
    ASSERT_EQ(Somnara("unregister").status, 0);
    EXPECT_EQ(Preferences(), crlf);
}

// The file as xscreensaver-settings 6.06 saved it after a register: our entries rewritten over
// two lines each after an empty continuation line, the program by its whole path.
TEST_F(Registration, AfterTheSettingsProgramRewroteItUnregisterTakesOutOurLinesAlone) {
    // The text before register, kept to compare with at the end, since the rewritten file loaded
    // next does not come from this run's output.
    const std::string unregistered = FileText(kTestData + "xscreensaver-unregistered");
    WritePreferences(unregistered);
    ASSERT_EQ(Somnara("register").status, 0);
    // Stands in for the settings program's save. The placeholder becomes this build's directory,
    // so that the entries name the programs that register looks for.
    WritePreferences(
        Replaced(FileText(kTestData + "xscreensaver-rewritten"), "@PREFIX@", SOMNARA_BINARY_DIR));

    // Registering over the rewritten form must recognise entries whose layout differs from the one
    // register writes.
    const Ended again = Somnara("register");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Count(Preferences(), "/somnara-fluid"), 1u) << "recognised, not added again";
    const Ended ended = Somnara("unregister");
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_NE(ended.out.find("took the programs register added out of ~/.xscreensaver"),
              std::string::npos)
        << ended.out;
    EXPECT_EQ(Preferences(), unregistered);
}

// Entries of ours that the user listed (enabled or not, with a visual, a name and options of
// their own) and a desktop entry the user wrote are theirs: left, said so, and not undone.
TEST_F(Registration, TheUsersOwnEntriesAndDesktopEntriesStayTheirs) {
    // Three entries: somnara-fluid switched off and under a foreign path, somnara-blobs without a
    // path and spread over two lines, and qix, which is not ours. Recognition therefore cannot
    // rest on the full path or on one line per entry.
    const std::string preferences =
        "programs:\t\\\n"
        "  - GL: \"My fluid\"  /opt/savers/somnara-fluid -speed 3 \\n\\\n"
        "\t\t\t\tsomnara-blobs   \\\n"
        "\t\t\t\t  --root\t\t\t    \\n\\\n"
        "  qix -root \\n\n";
    WritePreferences(preferences);
    const std::string handWritten = "[Desktop Entry]\nType=Application\nName=Lorimet\n"
                                    "Exec=/usr/libexec/xscreensaver/somnara-lorimet --root\n";
    const std::string entry = dataHome_ + "/applications/screensavers/somnara-lorimet.desktop";
    // An ofstream creates no folders and would fail silently, leaving no handwritten entry to
    // protect.
    fs::create_directories(fs::path(entry).parent_path());
    std::ofstream(entry) << handWritten;

    const Ended registered = Somnara("register");
    ASSERT_EQ(registered.status, 0) << registered.err;
    // The message names the programs alphabetically, although the file lists somnara-fluid first.
    EXPECT_EQ(Count(registered.out, "somnara-blobs, somnara-fluid already as you wrote them"), 1u)
        << registered.out;
    EXPECT_EQ(Count(registered.out, "left 1 that were there already"), 1u) << registered.out;
    EXPECT_EQ(Count(Preferences(), "somnara-fluid"), 1u) << Preferences();
    EXPECT_EQ(Count(Preferences(), "somnara-blobs"), 1u);
    // The handwritten desktop entry does not keep lorimet out of the preferences: that list is
    // judged on its own.
    EXPECT_EQ(Count(Preferences(), "somnara-lorimet"), 1u);
    EXPECT_EQ(FileText(entry), handWritten);

    ASSERT_EQ(Somnara("unregister").status, 0);
    EXPECT_EQ(Preferences(), preferences);
    EXPECT_EQ(FileText(entry), handWritten);
    // Everything else that register wrote is gone, so the kept file is the only one left.
    EXPECT_EQ(DataFiles(),
              std::vector<std::string>{"applications/screensavers/somnara-lorimet.desktop"});
}

// Files register wrote that the user changed since are the user's too.
struct ChangeCase {
    // The function runs between register and unregister and gets the path of one installed XML
    // file. Lambdas without captures convert to this plain pointer.
    const char* name;
    void (*change)(const std::string& path);
};
void PrintTo(const ChangeCase& change, std::ostream* out) {
    *out << change.name;
}

class RegistrationChanged : public Registration,
                            public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RegistrationChanged, UnregisterLeavesTheFile) {
    ASSERT_EQ(Somnara("register").status, 0);
    const std::string xml = dataHome_ + "/xscreensaver/config/somnara-blobs.xml";
    GetParam().change(xml);
    const Ended ended = Somnara("unregister");
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_EQ(Count(ended.out, "left 1 that changed since"), 1u) << ended.out;
    // symlink_status looks at the path itself rather than at a link's target, so this asks whether
    // the link was left in place.
    EXPECT_TRUE(fs::exists(fs::symlink_status(xml)));
    // DataFiles follows links and /dev/null is not a regular file, so the link case counts 0 and
    // the edited file 1. Either way the other installed files must be gone.
    EXPECT_EQ(DataFiles().size(), fs::is_symlink(xml) ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Changes, RegistrationChanged,
                         ::testing::Values(ChangeCase{"Edited",
                                                      [](const std::string& path) {
                                                          std::ofstream(path, std::ios::app)
                                                              << "<!-- mine -->\n";
                                                      }},
                                           ChangeCase{"ReplacedByALink",
                                                      [](const std::string& path) {
                                                          // create_symlink fails where a file exists, so the
                                                          // installed one has to go first.
                                                          fs::remove(path);
                                                          fs::create_symlink("/dev/null", path);
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A home that both commands must refuse, with the text that the error line has to contain.
struct RefusedCase {
    const char* name;
    void (*make)(const fs::path& home); // puts something unusable at ~/.xscreensaver
    const char* message;
};
void PrintTo(const RefusedCase& refused, std::ostream* out) {
    *out << refused.name;
}

class RegistrationRefused : public Registration,
                            public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RegistrationRefused, BeforeAnythingIsWritten) {
    GetParam().make(home_.path());
    // Taken after the obstacle is in place, so that it belongs to the expected state.
    const std::vector<std::string> before = HomeFiles();
    for (const char* command : {"register", "unregister"}) {
        const Ended ended = Somnara(command);
        // Status 2 marks a refusal up front; the read-only home further down, where making a
        // folder fails, ends with 1.
        EXPECT_EQ(ended.status, 2) << command;
        EXPECT_NE(ended.err.find(GetParam().message), std::string::npos) << ended.err;
        // One line break means one line of error text.
        EXPECT_EQ(Count(ended.err, "\n"), 1u) << ended.err;
        EXPECT_EQ(HomeFiles(), before) << command << " wrote something";
    }
    // The list of names would not reveal a write through the link, so the target's content is
    // compared as well.
    if (fs::is_symlink(home_ / ".xscreensaver")) {
        EXPECT_EQ(FileText(home_ / "elsewhere"), kPreferences) << "written through the link";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Unusable, RegistrationRefused,
    ::testing::Values(RefusedCase{"ALink",
                                  [](const fs::path& home) {
                                      // The target holds valid preferences, so only the link
                                      // itself can be the reason to refuse.
                                      std::ofstream(home / "elsewhere") << kPreferences;
                                      fs::create_symlink(home / "elsewhere",
                                                         home / ".xscreensaver");
                                  },
                                  ".xscreensaver is a symbolic link: not changed"},
                      RefusedCase{"AFolder",
                                  [](const fs::path& home) {
                                      fs::create_directory(home / ".xscreensaver");
                                  },
                                  ".xscreensaver is not a regular file: not changed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Registration, ADataFolderThatIsAFileIsOneClearLine) {
    // The file takes the very path where register needs a folder.
    std::ofstream(dataHome_) << "not a folder\n";
    const Ended ended = Somnara("register");
    EXPECT_EQ(ended.status, 2);
    EXPECT_NE(ended.err.find(dataHome_ + " is not a folder: cannot make " + dataHome_ +
                             "/applications/screensavers"),
              std::string::npos)
        << ended.err;
    // These words open the standard library's own exception text, so their absence shows that the
    // error was put into a message of ours.
    EXPECT_EQ(ended.err.find("filesystem error"), std::string::npos) << ended.err;
    EXPECT_EQ(Count(ended.err, "\n"), 1u) << ended.err;
    EXPECT_EQ(FileText(dataHome_), "not a folder\n");
}

TEST_F(Registration, AReadOnlyHomeIsOneClearLine) {
    // Root ignores the permission bits, so the folder could be made and the expected failure would
    // not come.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into a folder without write permission";
    WritePreferences(kPreferences);
    chmod(home_.path().c_str(), 0555);
    // The override gives up the fixture's data folder; the path expected in the message lies under
    // the read-only home instead.
    const Ended ended = Somnara("register", {{"XDG_DATA_HOME", ""}});
    // Restored before the checks, so that the folder can be cleaned up whatever they find.
    chmod(home_.path().c_str(), 0755);
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.err.find("cannot make the folder " + home_.path().string() + "/.local/share"),
              std::string::npos)
        << ended.err;
    EXPECT_EQ(Count(ended.err, "\n"), 1u) << ended.err;
    EXPECT_EQ(Preferences(), kPreferences);
}

// A register killed while writing leaves a hidden temporary beside the file; the next run clears
// it (and nothing else that is hidden there).
TEST_F(Registration, TemporariesOfAKilledRunAreClearedByTheNext) {
    WritePreferences(kPreferences);
    // Register has not run yet, so the folder for the second leftover must be made here.
    fs::create_directories(dataHome_ + "/applications/screensavers");
    // The pattern is a dot, the file's name, a dot and 16 lowercase hexadecimal digits. For
    // .xscreensaver, which has a dot of its own, that makes two dots at the front; for
    // somnara-fluid.desktop it makes one.
    const std::vector<std::string> leftovers = {
        home_ / "..xscreensaver.0123456789abcdef", // a dot before the hidden name's own
        dataHome_ + "/applications/screensavers/.somnara-fluid.desktop.fedcba9876543210"};
    // Near misses, each wrong in one way: a suffix that is not hexadecimal, capital digits, and a
    // single dot at the front.
    const std::vector<std::string> others = {home_ / "..xscreensaver.notes",
                                             home_ / "..xscreensaver.0123456789ABCDEF",
                                             home_ / ".xscreensaver.0123456789abcdef"};
    for (const std::string& file : leftovers)
        std::ofstream(file) << "half";
    for (const std::string& file : others)
        std::ofstream(file) << "mine";
    ASSERT_EQ(Somnara("register").status, 0);
    for (const std::string& file : leftovers)
        EXPECT_FALSE(fs::exists(file)) << file;
    for (const std::string& file : others)
        EXPECT_EQ(FileText(file), "mine") << file;
}

// Where the daemon has the program's XML, its settings page builds the command; the entry then
// holds what the XML's command does, so that the page and the screen agree.
TEST_F(Registration, EntriesCarryTheXmlsCommandWhereTheDaemonHasThePage) {
    WritePreferences(kPreferences);
    TemporaryFolder config;
    // Only somnara-fluid gets a page here, so the two checks below compare a program with one to a
    // program without.
    std::ofstream(config / "somnara-fluid.xml") << "<screensaver/>\n";
    ASSERT_EQ(Somnara("register", {{"SOMNARA_XSCREENSAVER_CONFIG", config.path()}}).status, 0);
    // The tab after the command pins its end, so further options would fail the check.
    EXPECT_NE(Preferences().find("/bin/somnara-fluid --root --no-profile\t"), std::string::npos)
        << Preferences();
    // Without a page in that folder, the entry keeps the plain command.
    EXPECT_NE(Preferences().find("/bin/somnara-blobs --root\t"), std::string::npos);
}

} // namespace
} // namespace somnara_test
