// Safe writing of files: a replacement never writes through a link or into a FIFO or device, and
// shows nothing under the target's name before it is complete; an append only ever reaches a
// regular file, and a FIFO cannot make it wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "somnara/files.h"

namespace fs = std::filesystem;
using somnara::platform::AppendToRegularFile;
using somnara::platform::ReplacementFile;

namespace {

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

enum class Kind { Missing, Regular, LinkToOutside, DanglingLink, Fifo, Device, Folder };

struct Case {
    const char* name;
    Kind kind;
    bool replaceable; // ReplacementFile may replace it
    bool appendable;  // AppendToRegularFile may append to it
    const char* reason;
};

const Case kCases[] = {
    {"missing", Kind::Missing, true, true, ""},
    {"regular file", Kind::Regular, true, true, ""},
    {"link to a file outside", Kind::LinkToOutside, true, false, ""},
    {"dangling link", Kind::DanglingLink, true, false, ""},
    {"FIFO", Kind::Fifo, false, false, "is a FIFO"},
    {"device", Kind::Device, false, false, "is a device"},
    {"folder", Kind::Folder, false, false, "is a folder"},
};

class SafeFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/somnara-files-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        fs::create_directory(folder / "elsewhere");
        outside = folder / "elsewhere" / "outside";
        Write(outside, "outside");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Makes the kind of thing at folder/target; false when this process cannot.
    bool Make(Kind kind) {
        const fs::path path = target();
        switch (kind) {
        case Kind::Missing:
            return true;
        case Kind::Regular:
            Write(path, "old");
            return true;
        case Kind::LinkToOutside:
            fs::create_symlink(outside, path);
            return true;
        case Kind::DanglingLink:
            fs::create_symlink(folder / "elsewhere" / "nowhere", path);
            return true;
        case Kind::Fifo:
            return mkfifo(path.c_str(), 0600) == 0;
        case Kind::Device: {
            struct stat null {};
            return stat("/dev/null", &null) == 0 &&
                   mknod(path.c_str(), S_IFCHR | 0600, null.st_rdev) == 0;
        }
        case Kind::Folder:
            return fs::create_directory(path);
        }
        return false;
    }
    // Make, and a failure unless only root could have made it (a device).
    bool Made(Kind kind) {
        if (Make(kind)) return true;
        if (kind != Kind::Device || geteuid() == 0) ADD_FAILURE() << "cannot make the target";
        return false;
    }
    fs::path target() const { return folder / "target"; }
    // What the test did not make itself: temporaries left behind, say.
    size_t Entries() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    void ExpectOutsideUntouched() const {
        EXPECT_EQ(Read(outside), "outside");
        EXPECT_FALSE(fs::exists(folder / "elsewhere" / "nowhere"));
    }

    fs::path folder, outside;
};

TEST_F(SafeFiles, AReplacementTakesTheTargetsNameOnlyWhenCommitted) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(target());
        if (!Made(c.kind)) continue;
        const size_t entriesBefore = Entries();
        std::string error;
        ReplacementFile file;
        ASSERT_EQ(file.Create(target().string(), &error), c.replaceable) << error;
        if (!c.replaceable) {
            EXPECT_EQ(error.rfind(target().string() + ": cannot be written (it " + c.reason, 0), 0u)
                << error;
            EXPECT_EQ(Entries(), entriesBefore);
            continue;
        }
        ASSERT_EQ(write(file.descriptor(), "new", 3), 3);
        // Until the commit the target is what it was.
        EXPECT_EQ(fs::exists(fs::symlink_status(target())), c.kind != Kind::Missing);
        if (c.kind == Kind::Regular) {
            EXPECT_EQ(Read(target()), "old");
        }
        ASSERT_TRUE(file.Commit(&error)) << error;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target())));
        EXPECT_EQ(Read(target()), "new");
        EXPECT_EQ(Entries(), c.kind == Kind::Missing ? entriesBefore + 1 : entriesBefore);
        ExpectOutsideUntouched();
    }
}

TEST_F(SafeFiles, AReplacementNotCommittedLeavesNothing) {
    Write(target(), "old");
    {
        ReplacementFile file;
        std::string error;
        ASSERT_TRUE(file.Create(target().string(), &error)) << error;
        ASSERT_EQ(write(file.descriptor(), "half", 4), 4);
    }
    EXPECT_EQ(Read(target()), "old");
    EXPECT_EQ(Entries(), 2u); // the target and the folder elsewhere
}

TEST_F(SafeFiles, AReplacementGetsThePermissionsTheUmaskGives) {
    const mode_t previous = umask(027);
    ReplacementFile file;
    std::string error;
    ASSERT_TRUE(file.Create(target().string(), &error)) << error;
    ASSERT_TRUE(file.Commit(&error)) << error;
    umask(previous);
    EXPECT_EQ(fs::status(target()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(SafeFiles, AnAppendReachesRegularFilesOnlyAndNeverWaits) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(target());
        if (!Made(c.kind)) continue;
        // A FIFO with a reader: the open would succeed, so the kind check must refuse it.
        const int reader =
            c.kind == Kind::Fifo ? open(target().c_str(), O_RDONLY | O_NONBLOCK) : -1;
        EXPECT_EQ(AppendToRegularFile(target().c_str(), "line\n", 5), c.appendable);
        EXPECT_EQ(AppendToRegularFile(target().c_str(), "more\n", 5), c.appendable);
        if (c.appendable) {
            EXPECT_EQ(Read(target()),
                      std::string(c.kind == Kind::Regular ? "old" : "") + "line\nmore\n");
        }
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(read(reader, &byte, 1), 0); // the FIFO got nothing
            close(reader);
        }
        ExpectOutsideUntouched();
    }
}

} // namespace
