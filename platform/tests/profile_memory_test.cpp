// Profiles kept in memory: they start as a copy of their base file, take writes and deletes
// through the ordinary profile calls, and never create, change or lock a file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "os2/prf.h"
#include "somnara/profile.h"

namespace {

namespace fs = std::filesystem;

// Checks profiles diverted to memory by KeepProfileInMemory, using a fresh temporary folder for
// each test. The Write and Read helpers open the profile by path, do one operation and close it
// again, so a value has to survive between handles. Writes made before KeepProfileInMemory go to
// the real file; later ones must show up in Read while the bytes on disk stay the same.
class MemoryProfile : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string.
        std::string pattern = (fs::temp_directory_path() / "memory-profile-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
    }
    void TearDown() override {
        // With an error code remove_all reports a failure there and does not throw out of the
        // teardown.
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    std::string File(const std::string& name) const { return (folder_ / name).string(); }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool Write(const std::string& path, const char* key, const std::string& value) {
        const HINI ini = PrfOpenProfile(0, path.c_str());
        const BOOL ok = ini && PrfWriteProfileData(ini, "App", key, const_cast<char*>(value.data()),
                                                   static_cast<ULONG>(value.size()));
        if (ini) PrfCloseProfile(ini);
        return ok;
    }
    static std::string Read(const std::string& path, const char* key) {
        const HINI ini = PrfOpenProfile(0, path.c_str());
        if (!ini) return "<no profile>";
        ULONG length = 0;
        std::string value = "<none>";
        // A null buffer asks for the length alone, and the second call then passes a buffer of
        // exactly that size. The bracketed texts tell a profile that did not open, a missing key
        // and a failed read apart.
        if (PrfQueryProfileData(ini, "App", key, nullptr, &length)) {
            value.assign(length, '\0');
            if (!PrfQueryProfileData(ini, "App", key, value.data(), &length)) value = "<failed>";
        }
        PrfCloseProfile(ini);
        return value;
    }

    fs::path folder_;
};

TEST_F(MemoryProfile, StartsAsACopyAndLeavesTheFileAlone) {
    const std::string base = File("base.db");
    ASSERT_TRUE(Write(base, "kept", "from the file"));
    ASSERT_TRUE(Write(base, "deleted", "also from the file"));
    const std::string before = Bytes(base);
    std::string problem;
    ASSERT_TRUE(somnara::platform::KeepProfileInMemory(base, base, problem)) << problem;
    EXPECT_EQ(Read(base, "kept"), "from the file");
    EXPECT_TRUE(Write(base, "new", "in memory"));
    EXPECT_TRUE(Write(base, "kept", "changed"));
    const HINI ini = PrfOpenProfile(0, base.c_str());
    EXPECT_TRUE(PrfWriteProfileData(ini, "App", "deleted", nullptr, 0));
    PrfCloseProfile(ini);
    EXPECT_EQ(Read(base, "new"), "in memory");
    EXPECT_EQ(Read(base, "kept"), "changed");
    EXPECT_EQ(Read(base, "deleted"), "<none>");
    EXPECT_EQ(Bytes(base), before);
    EXPECT_EQ(fs::directory_iterator(folder_)->path().filename(), "base.db");
}

TEST_F(MemoryProfile, MissingBaseStartsEmptyAndCreatesNothing) {
    // The parent folder is missing too, so a file created here would also need the folder whose
    // absence is checked at the end.
    const std::string name = File("missing/profile.db");
    std::string problem;
    ASSERT_TRUE(somnara::platform::KeepProfileInMemory(name, name, problem)) << problem;
    EXPECT_EQ(Read(name, "key"), "<none>");
    EXPECT_TRUE(Write(name, "key", "value"));
    EXPECT_EQ(Read(name, "key"), "value");
    EXPECT_FALSE(fs::exists(File("missing")));
}

TEST_F(MemoryProfile, UnusableBaseStartsEmptyWithTheReason) {
    const std::string base = File("notes.txt");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the profile call reads it.
    std::ofstream(base) << "not a profile";
    std::string problem;
    // False reports the unusable base, but the name is still kept in memory: the write below
    // succeeds and the text file keeps its bytes.
    EXPECT_FALSE(somnara::platform::KeepProfileInMemory(base, base, problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(Read(base, "key"), "<none>");
    EXPECT_TRUE(Write(base, "key", "value"));
    EXPECT_EQ(Bytes(base), "not a profile");
}

} // namespace
