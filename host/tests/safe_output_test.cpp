// What the host writes, end to end: a screenshot, frames and an animation replace a link at their
// name (its target untouched) and refuse a FIFO, device or folder before the run; a full disk is
// status 1 and leaves no partial file; an animation stopped by a signal is complete or not there.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <thread>

#include "somnara_process.h"

namespace {

using namespace somnara_test;

enum class Kind { LinkOutside, DanglingLink, Fifo, Device, Folder };

struct Case {
    const char* name;
    Kind kind;
    int status;
};

const Case kCases[] = {
    {"link to a file outside", Kind::LinkOutside, 0},
    {"dangling link", Kind::DanglingLink, 0},
    {"FIFO", Kind::Fifo, 2},
    {"device", Kind::Device, 2},
    {"folder", Kind::Folder, 2},
};

// Makes the kind of thing at path; false when only root could (a device).
bool Make(Kind kind, const fs::path& path, const fs::path& outside) {
    switch (kind) {
    case Kind::LinkOutside:
        fs::create_symlink(outside, path);
        return true;
    case Kind::DanglingLink:
        fs::create_symlink(outside.parent_path() / "nowhere", path);
        return true;
    case Kind::Fifo:
        return mkfifo(path.c_str(), 0600) == 0;
    case Kind::Device: {
        struct stat null {};
        if (stat("/dev/null", &null) == 0 && mknod(path.c_str(), S_IFCHR | 0600, null.st_rdev) == 0)
            return true;
        EXPECT_NE(geteuid(), 0u) << "root could not make a device node";
        return false;
    }
    case Kind::Folder:
        return fs::create_directory(path);
    }
    return false;
}

// A regular file holding a whole PNG (its closing chunk last) or a whole GIF (its trailer last).
bool IsWhole(const fs::path& path) {
    if (!fs::is_regular_file(fs::symlink_status(path))) return false;
    const std::string bytes = ReadFile(path.string());
    const std::string pngEnd("IEND\xAE\x42\x60\x82", 8);
    if (bytes.rfind("\x89PNG", 0) == 0)
        return bytes.size() >= 8 && bytes.compare(bytes.size() - 8, 8, pngEnd) == 0;
    return bytes.rfind("GIF89a", 0) == 0 && bytes.back() == '\x3B';
}

// A small file system mounted for the test's life.
struct SmallDisk {
    explicit SmallDisk(const fs::path& at) : path(at) {
        fs::create_directories(path);
        mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDisk() {
        if (mounted) umount(path.c_str());
    }
    fs::path path;
    bool mounted = false;
};

// Every kind of target at every name the host writes: the screenshot, a frame, the animation.
TEST(HostSafeOutput, TargetsAreReplacedOrRefusedByKind) {
    struct Writer {
        const char* name;
        std::string file; // in the folder
        std::vector<std::string> arguments;
    };
    for (const Case& c : kCases) {
        HostSandbox sandbox;
        const fs::path folder = sandbox.File("out"), outside = sandbox.File("elsewhere/outside");
        const std::vector<Writer> writers = {
            {"screenshot",
             "shot.png",
             {"--headless", "--screen", "64x48", "run", "blobs", "--seconds", "0.2", "--screenshot",
              (folder / "shot.png").string()}},
            {"frame",
             "frame-000001.png",
             {"--screen", "64x48", "record", "blobs", "--frames", "3", "--out", folder.string()}},
            {"animation",
             "frames.gif",
             {"--screen", "64x48", "record", "blobs", "--frames", "3", "--format", "gif", "--out",
              folder.string()}},
        };
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(c.name) + " at the " + w.name);
            fs::remove_all(folder);
            fs::remove_all(outside.parent_path());
            fs::create_directories(folder);
            fs::create_directories(outside.parent_path());
            WriteFile(outside.string(), "kept");
            const fs::path target = folder / w.file;
            if (!Make(c.kind, target, outside)) continue;
            const Outcome outcome = sandbox.Run(w.arguments);
            EXPECT_EQ(outcome.status, c.status) << outcome.err;
            EXPECT_EQ(ReadFile(outside.string()), "kept");
            EXPECT_FALSE(fs::exists(outside.parent_path() / "nowhere"));
            if (c.status == 0) {
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
                EXPECT_TRUE(IsWhole(target));
                continue;
            }
            const std::vector<std::string> lines = Lines(outcome.err);
            ASSERT_EQ(lines.size(), 1u) << outcome.err;
            EXPECT_NE(lines[0].find(target.string()), std::string::npos) << lines[0];
            EXPECT_FALSE(fs::exists(folder / "frame-000000.png")); // refused before the run
        }
    }
}

// A disk that fills up while frames are written: status 1, and no file but complete ones.
TEST(HostSafeOutput, AFullDiskIsStatusOneAndLeavesNoPartialFile) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    HostSandbox sandbox;
    const SmallDisk small(sandbox.File("disk"));
    ASSERT_TRUE(small.mounted) << std::strerror(errno);
    const fs::path& disk = small.path;
    struct Writer {
        const char* name;
        std::vector<std::string> arguments; // writing into disk/NAME
    };
    const auto out = [&disk](const char* name) { return (disk / name).string(); };
    const std::vector<Writer> writers = {
        {"png", {"--screen", "320x240", "record", "fluid", "--frames", "200", "--out", out("png")}},
        {"gif",
         {"--screen", "320x240", "record", "fluid", "--frames", "200", "--format", "gif", "--out",
          out("gif")}},
        {"screenshot",
         {"--headless", "run", "fluid", "--seconds", "0.2", "--screenshot",
          out("screenshot") + "/shot.png"}},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        fs::create_directories(out(w.name));
        const Outcome outcome = sandbox.Run(w.arguments);
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_EQ(Lines(outcome.err).size(), 1u) << outcome.err;
        for (const auto& entry : fs::directory_iterator(out(w.name))) {
            const std::string name = entry.path().filename().string();
            EXPECT_NE(name.front(), '.') << "a temporary stayed: " << name;
            EXPECT_TRUE(IsWhole(entry.path())) << name;
        }
    }
}

// A recording ended by SIGTERM at every stage (starting, writing, closing the animation), again and
// again into the same folder: the process dies of the signal, and the folder holds the complete
// frames.gif of some run or nothing, never a hidden temporary. Every other round the process is
// held stopped past the stop's deadline, as on a machine too busy to close the animation in time,
// so the deadline falls inside the cleanup.
TEST(HostSafeOutput, AGifStoppedBySignalLeavesNoTemporary) {
    HostSandbox sandbox;
    const std::string out = sandbox.File("gif");
    constexpr int kRounds = 24;
    for (int round = 0; round < kRounds; ++round) {
        const bool overrun = round % 2 == 1;
        SCOPED_TRACE("round " + std::to_string(round) + (overrun ? ", past the deadline" : ""));
        const pid_t child = sandbox.Start({"--screen", "800x600", "record", "fluid", "--frames",
                                           "1000000", "--format", "gif", "--out", out});
        std::this_thread::sleep_for(std::chrono::milliseconds(25 * round));
        kill(child, SIGTERM);
        if (overrun) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * (round % 8)));
            kill(child, SIGSTOP);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            kill(child, SIGCONT);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(out, error)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name, "frames.gif") << "left behind: " << name;
            EXPECT_TRUE(IsWhole(entry.path())) << name;
        }
    }
}

} // namespace
