// `somnara register` and `unregister` on a temporary HOME: without a preferences file, with one
// the daemon's settings program wrote, twice in a row, and undone byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "child_process.h"

namespace somnara_test {
namespace {

namespace fs = std::filesystem;

// The path is joined from adjacent string literals at compile time, so SOMNARA_BINARY_DIR has to
// be defined as a string literal.
const std::string kSomnara = SOMNARA_BINARY_DIR "/bin/somnara";

// The programs list as xscreensaver-settings writes it (tabs and continuations included).
const std::string kPreferences = "# XScreenSaver Preferences File\n"
                                 "timeout:\t0:10:00\n"
                                 "programs:\t\t\t\t\t\t\t\t      \\\n"
                                 "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                                 "  GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
                                 "-\t\t\t\tqix --root\t\t\t\t    \\n\n"
                                 "\n"
                                 "pointerHysteresis:\t10\n";

// Every test gets a fresh home folder and runs the real program in it, then judges the result by
// the files left there.
class Registration : public ::testing::Test {
  protected:
    // HOME and XDG_DATA_HOME both point into the temporary folder, so the preferences and data
    // files of whoever runs the tests are not touched. SOMNARA_MODULE_PATH is set as well, so a
    // value from the surrounding shell does not reach the program.
    Ended Somnara(const std::string& command) {
        return RunToEnd(kSomnara, {command}, home_,
                        {{"HOME", home_.path().string()},
                         {"XDG_DATA_HOME", dataHome_},
                         {"SOMNARA_MODULE_PATH", ""}});
    }
    std::string Preferences() const { return FileText(home_ / ".xscreensaver"); }
    std::string Backup() const { return FileText(home_ / ".xscreensaver.somnara-backup"); }
    // Lists the regular files below the data folder by relative path. With the error code passed
    // in, a folder that does not exist gives an empty list and no exception.
    std::vector<std::string> DataFiles() const {
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(dataHome_, error))
            if (entry.is_regular_file())
                files.push_back(fs::relative(entry.path(), dataHome_).string());
        // Directory iteration has no fixed order, so sorting is what makes two lists comparable.
        std::sort(files.begin(), files.end());
        return files;
    }

    TemporaryFolder home_;
    // Has to stay declared after home_, because members are initialised in declaration order and
    // this one is built from it.
    const std::string dataHome_ = home_ / "data";
};

TEST_F(Registration, WithoutAPreferencesFileSaysHowAndWritesTheDesktopEntries) {
    const Ended ended = Somnara("register");
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_NE(ended.out.find("~/.xscreensaver does not exist yet: run xscreensaver-settings"),
              std::string::npos)
        << ended.out;
    // Registering only tells the user what to run; it must not create the preferences file itself.
    EXPECT_FALSE(fs::exists(home_ / ".xscreensaver"));
    const std::vector<std::string> files = DataFiles();
    // The exact total catches a file missing or added, while the lookups below check one desktop
    // entry and one settings description by path.
    EXPECT_EQ(files.size(), 20u);
    EXPECT_NE(
        std::find(files.begin(), files.end(), "applications/screensavers/somnara-fluid.desktop"),
        files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "xscreensaver/config/somnara-fluid.xml"),
              files.end());
    // The line breaks at both ends pin the whole Exec line, so extra arguments or a path without
    // its folder would fail.
    EXPECT_NE(FileText(dataHome_ + "/applications/screensavers/somnara-fluid.desktop")
                  .find("\nExec=" SOMNARA_BINARY_DIR "/bin/somnara-fluid --root\n"),
              std::string::npos);

    EXPECT_EQ(Somnara("unregister").status, 0);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{});
}

TEST_F(Registration, AddsEachProgramOnceBacksUpOnceAndUnregisterRestoresExactly) {
    std::ofstream(home_ / ".xscreensaver") << kPreferences;
    // Mode 0640 differs from the 0644 that a newly created file commonly gets, so a rewrite that
    // loses the mode shows up below.
    chmod((home_ / ".xscreensaver").c_str(), 0640);
    ASSERT_EQ(Somnara("register").status, 0);
    const std::string once = Preferences();
    EXPECT_EQ(Backup(), kPreferences);
    ASSERT_EQ(Somnara("register").status, 0);
    EXPECT_EQ(Preferences(), once) << "nothing duplicated";

    // The earlier entries stay as they were; ours follow the last one, which now continues.
    EXPECT_TRUE(once.starts_with(kPreferences.substr(0, kPreferences.find("-\t\t\t\tqix"))));
    // The last old entry ended the list with a plain line break. It now has a backslash before
    // that break, which continues the list onto the first added entry.
    EXPECT_NE(once.find("-\t\t\t\tqix --root\t\t\t\t    \\n\\\n\t\t\t\t" SOMNARA_BINARY_DIR
                        "/bin/somnara-ambrel --root"),
              std::string::npos)
        << once;
    // The last added entry has no such backslash, so the list ends there and pointerHysteresis
    // stays a setting of its own.
    EXPECT_NE(once.find("somnara-tarsel --root\t\t\t    \\n\n\npointerHysteresis"),
              std::string::npos)
        << once;
    struct stat info {};
    stat((home_ / ".xscreensaver").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the file keeps its permissions";

    // A later edit by the user is kept; the backup is never overwritten.
    std::ofstream(home_ / ".xscreensaver", std::ios::app) << "splash:\tFalse\n";
    // Unregistering has to take out just the added entries: copying the backup back would lose the
    // splash line, which was appended after the backup was made.
    ASSERT_EQ(Somnara("unregister").status, 0);
    EXPECT_EQ(Preferences(), kPreferences + "splash:\tFalse\n");
    EXPECT_EQ(DataFiles(), std::vector<std::string>{});
    ASSERT_EQ(Somnara("register").status, 0);
    // The preferences held the splash line at this third registration, so a backup taken anew
    // would contain it and differ.
    EXPECT_EQ(Backup(), kPreferences);
}

TEST_F(Registration, ALinkInPlaceOfThePreferencesIsNotWrittenThrough) {
    std::ofstream(home_ / "elsewhere") << kPreferences;
    fs::create_symlink(home_ / "elsewhere", home_ / ".xscreensaver");
    const Ended ended = Somnara("register");
    EXPECT_EQ(ended.status, 2);
    EXPECT_NE(ended.err.find(".xscreensaver is a symbolic link: not changed"), std::string::npos)
        << ended.err;
    EXPECT_EQ(FileText(home_ / "elsewhere"), kPreferences);
    // Checked besides the target's content, because putting a new file in place of the link would
    // leave the target intact and still break the user's setup.
    EXPECT_TRUE(fs::is_symlink(home_ / ".xscreensaver"));
}

} // namespace
} // namespace somnara_test
