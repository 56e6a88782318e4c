// The programs read their settings and write nothing: a run without a profile creates none, and
// a run with one leaves its file and folder byte for byte as they were, whether the program finds
// its record there or stores its defaults (in memory only). A normal run says nothing on stderr.
#include <gtest/gtest.h>

#include <map>

#include "hack_process.h"

namespace somnara::hack_test {
namespace {

using std::chrono::milliseconds;

// Every file under folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        files[entry.path().string()] = entry.is_regular_file() ? ReadFile(entry.path()) : "<dir>";
    return files;
}

// Runs the program for a moment and ends it as a daemon would; expects a quiet run.
void RunBriefly(const Sandbox& sandbox, const std::vector<std::string>& arguments) {
    const pid_t child = sandbox.Start(Program("somnara-fluid"), arguments);
    std::this_thread::sleep_for(milliseconds(700));
    kill(child, SIGTERM);
    const Ended ended = sandbox.Finish(child, milliseconds(10000));
    EXPECT_EQ(ended.signal, SIGTERM) << ended.err;
    EXPECT_EQ(ended.err, "");
}

TEST(HackProfile, NoneIsCreated) {
    Sandbox sandbox;
    RunBriefly(sandbox, {});
    EXPECT_FALSE(fs::exists(sandbox.home() / ".config"));
    EXPECT_EQ(Snapshot(sandbox.home()).size(), 3u) << "more than .local/state/somnara";
}

struct ExistingProfileCase {
    const char* name;
    const char* storedModule; // the record somnara stores first; the program runs fluid
};

class HackExistingProfile : public ::testing::TestWithParam<ExistingProfileCase> {};

TEST_P(HackExistingProfile, StaysByteIdentical) {
    Sandbox sandbox;
    // somnara stores the module's record in the user profile (~/.config/somnara/profile.db).
    ASSERT_EQ(sandbox.Run(Program("somnara"), {"enabled", GetParam().storedModule, "1"}).status, 0);
    const fs::path folder = sandbox.home() / ".config/somnara";
    ASSERT_TRUE(fs::exists(folder / "profile.db"));
    const auto before = Snapshot(folder);
    RunBriefly(sandbox, {});
    EXPECT_EQ(Snapshot(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, HackExistingProfile,
                         ::testing::Values(ExistingProfileCase{"WithTheRecord", "fluid"},
                                           ExistingProfileCase{"WithoutTheRecord", "blobs"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HackProfile, PrivateProfileStaysByteIdentical) {
    Sandbox sandbox;
    const fs::path profile = sandbox.file("private.db");
    ASSERT_EQ(
        sandbox.Run(Program("somnara"), {"--profile", profile.string(), "enabled", "blobs", "1"})
            .status,
        0);
    const std::string before = ReadFile(profile);
    RunBriefly(sandbox, {"-profile", "private.db"}); // relative to the folder it was started in
    EXPECT_EQ(ReadFile(profile), before);
    EXPECT_FALSE(fs::exists(sandbox.home() / ".config"));
}

TEST(HackProfile, UnusableProfileMeansDefaultsAndOneLine) {
    Sandbox sandbox;
    const fs::path profile = sandbox.file("notes.txt");
    { std::ofstream(profile) << "not a profile\n"; }
    const pid_t child = sandbox.Start(Program("somnara-fluid"), {"-profile", profile.string()});
    std::this_thread::sleep_for(milliseconds(700));
    kill(child, SIGTERM);
    const Ended ended = sandbox.Finish(child, milliseconds(10000));
    EXPECT_EQ(ended.signal, SIGTERM) << "it did not run on its defaults: " << ended.err;
    EXPECT_EQ(LineCount(ended.err), 1u) << ended.err;
    EXPECT_EQ(ReadFile(profile), "not a profile\n");
}

} // namespace
} // namespace somnara::hack_test
