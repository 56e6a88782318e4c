// --profile end to end: a file that cannot serve as a profile is status 2 and a profile another
// process holds locked is status 1 after a short wait; either way no other profile is touched.
#include <chrono>
#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "exec_program.h"
#include "somnara_process.h"

namespace {

using namespace somnara_test;
using Clock = std::chrono::steady_clock;

// Runs the host against profiles it must refuse and checks the exit status, the single error line
// and that nothing on disk changed. Take records a path before and after each run, and comparing
// the two snapshots reveals a write. The first test covers files of the wrong kind or content and
// places that cannot be written; the second has LockHolder keep a valid profile locked from
// another process while the host tries to use it. The constant serves as both user and group id
// when the tests run as root.
constexpr uid_t kNobody = 65534;

// The state of a path as bytes and kind, to prove that nothing was written to it.
struct Snapshot {
    // The defaulted comparison covers both members, so a file that appears, vanishes or changes
    // kind differs even when it has no bytes.
    fs::file_type type = fs::file_type::none;
    std::string bytes;
    bool operator==(const Snapshot&) const = default;
};

// Links are not followed, and a missing path gives the type not_found instead of an exception.
// Only regular files are read, because opening a FIFO for reading would block until a writer came.
Snapshot Take(const std::string& path) {
    std::error_code error;
    Snapshot snapshot{fs::symlink_status(path, error).type(), ""};
    if (snapshot.type == fs::file_type::regular) snapshot.bytes = ReadFile(path);
    return snapshot;
}

// The command passes through the shell, so the path must contain no single quote, and the
// statement no double quote, dollar sign or backquote.
void Sql(const std::string& path, const std::string& sql) {
    const std::string command = "sqlite3 '" + path + "' \"" + sql + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

constexpr fs::perms kReadableByAll = fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec;

// What an ordinary user runs: the program and the environment to run it with.
struct OrdinaryUserRun {
    std::string program;
    std::map<std::string, std::string> environment;
};

// somnara, its library and the module the cases name, copied into the sandbox for an ordinary
// user to run: the build tree may lie in a folder only root can enter (a clone in /root or in
// mktemp -d). The sanitizers' suppression files the options name lie there too: they are copied
// beside the program and the options point to the copies.
OrdinaryUserRun CopyForOrdinaryUser(const HostSandbox& sandbox) {
    const fs::path tree = sandbox.File("tree");
    const fs::path build = SOMNARA_BINARY_DIR;
    std::vector<std::pair<fs::path, fs::path>> copies = {
        {build / "bin/somnara", tree / "bin/somnara"},
        {build / "lib/libplatform.so", tree / "lib/libplatform.so"},
        {fs::path(SOMNARA_MODULE_DIR) / "tarsel.so", tree / "modules/tarsel.so"},
    };
    OrdinaryUserRun run{(tree / "bin/somnara").string(), {}};
    const std::string key = "suppressions=";
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* value = std::getenv(name);
        std::string options = value ? value : "";
        const size_t at = options.find(key);
        if (at == std::string::npos) continue;
        const size_t start = at + key.size();
        const size_t length = options.find_first_of(" :", start) - start; // npos: to the end
        const fs::path copy = tree / (std::string(name) + ".supp");
        copies.emplace_back(options.substr(start, length), copy);
        run.environment[name] = options.replace(start, length, copy.string());
    }
    for (const auto& [from, to] : copies) {
        fs::create_directories(to.parent_path());
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        fs::permissions(to, kReadableByAll);
    }
    for (const char* folder : {"", "bin", "lib", "modules"})
        fs::permissions(tree / folder, kReadableByAll);
    return run;
}

// Runs somnara as an ordinary user: root may write into any folder.
Outcome RunAsNobody(const HostSandbox& sandbox, const std::vector<std::string>& arguments) {
    const bool asRoot = geteuid() == 0;
    const OrdinaryUserRun run = asRoot ? CopyForOrdinaryUser(sandbox)
                                       : OrdinaryUserRun{SOMNARA_BINARY_DIR "/bin/somnara", {}};
    const pid_t child = fork();
    if (child == 0) {
        sandbox.RedirectOutput();
        if (asRoot && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            somnara_test::FailStart(126, "cannot become the user nobody", errno);
        setenv("SOMNARA_USER_PROFILE", sandbox.userProfile().c_str(), 1);
        for (const auto& [name, value] : run.environment)
            setenv(name.c_str(), value.c_str(), 1);
        somnara_test::ExecProgram(run.program, arguments);
    }
    return sandbox.Finish(child);
}

TEST(ProfileOption, UnusableProfilesAreStatusTwoAndNothingIsWritten) {
    HostSandbox sandbox;
    // Group and others may pass through the sandbox folder but not list it. Without this the
    // ordinary user could not reach read-only/p.db, and the test would meet a different failure.
    fs::permissions(sandbox.File(""),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::create_directory(sandbox.File("a-folder"));
    ASSERT_EQ(mkfifo(sandbox.File("fifo").c_str(), 0600), 0);
    // Creating a device node usually needs privileges, so a refusal drops this case instead of
    // failing the test.
    const bool haveDevice =
        mknod(sandbox.File("null-device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    WriteFile(sandbox.File("notes.txt"), "shopping list\n\x01\x02 binary tail");
    Sql(sandbox.File("contacts.db"), "CREATE TABLE contacts (name TEXT)");
    // The table's name and columns alone do not make a profile: this table declares no primary key
    // and must be refused.
    Sql(sandbox.File("keyless.db"), "CREATE TABLE profile (app TEXT, key TEXT, value BLOB)");
    fs::create_directory(sandbox.File("read-only"));
    fs::permissions(sandbox.File("read-only"), fs::perms::owner_read | fs::perms::owner_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
    // The reason is a piece of the expected message. The last field is set where the refusal
    // depends on permission bits, which root would bypass.
    struct Case {
        std::string file;
        const char* reason;
        bool asOrdinaryUser;
    };
    std::vector<Case> cases = {
        {"a-folder", "folder", false},
        {"fifo", "regular file", false},
        {"notes.txt", "not a profile database", false},
        {"contacts.db", "not a profile database", false},
        {"keyless.db", "not a profile database", false},
        {"no/such/folder/p.db", "folder does not exist", false},
        {"read-only/p.db", "cannot be written", true},
    };
    if (haveDevice)
        cases.push_back({"null-device", "regular file", false});
    else
        std::printf("no device node case: mknod is not permitted here\n");
    for (const Case& c : cases) {
        const std::string path = sandbox.File(c.file);
        const Snapshot before = Take(path);
        // The command asks for a write, so a profile accepted by mistake would be changed or
        // created.
        const std::vector<std::string> arguments = {"--profile", path, "enabled", "tarsel", "0"};
        const Outcome outcome =
            c.asOrdinaryUser ? RunAsNobody(sandbox, arguments) : sandbox.Run(arguments);
        EXPECT_EQ(outcome.status, 2) << c.file << "\n" << outcome.err;
        EXPECT_EQ(outcome.out, "") << c.file;
        const std::vector<std::string> lines = Lines(outcome.err);
        ASSERT_EQ(lines.size(), 1u) << c.file << "\n" << outcome.err;
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_EQ(Take(path), before) << c.file;
        // SQLite keeps its rollback journal under this name beside the database, so a leftover
        // would show that a write had begun.
        EXPECT_FALSE(fs::exists(path + "-journal")) << c.file;
        // A refused profile must not make the host fall back to the user's own, which no run in
        // this sandbox has created.
        EXPECT_FALSE(fs::exists(sandbox.userProfile())) << c.file;
    }
    // For no/such/folder/p.db not even the first missing folder may be created.
    EXPECT_FALSE(fs::exists(sandbox.File("no")));
    EXPECT_TRUE(fs::is_empty(sandbox.File("read-only")));
}

// A profile whose table page is overwritten: every command that uses it calls it damaged alike,
// and none writes anything.
TEST(ProfileOption, ADamagedProfileIsStatusTwoForEveryCommand) {
    HostSandbox sandbox;
    const std::string profile = sandbox.File("damaged.db");
    ASSERT_EQ(sandbox.Run({"--profile", profile, "enabled", "tarsel", "1"}).status, 0);
    std::string bytes = ReadFile(profile);
    constexpr size_t kPage = 4096; // SQLite's default page size; page 2 holds the profile table
    ASSERT_GE(bytes.size(), 2 * kPage);
    std::fill(bytes.begin() + kPage, bytes.begin() + 2 * kPage, '\x5A');
    WriteFile(profile, bytes);
    const std::vector<std::vector<std::string>> commands = {
        {"--profile", profile, "list"},
        {"--profile", profile, "enabled", "tarsel", "0"},
        {"--profile", profile, "title", "tarsel"},
        {"--profile", profile, "profile", "dump"},
        {"profile", "dump", profile},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[2]);
        const Outcome outcome = sandbox.Run(command);
        EXPECT_EQ(outcome.status, 2) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        const std::vector<std::string> lines = Lines(outcome.err);
        ASSERT_EQ(lines.size(), 1u) << outcome.err;
        EXPECT_NE(lines[0].find(profile + ": is damaged"), std::string::npos) << lines[0];
        EXPECT_EQ(ReadFile(profile), bytes);
    }
    // The user profile is judged the same way.
    fs::create_directories(fs::path(sandbox.userProfile()).parent_path());
    fs::copy_file(profile, sandbox.userProfile());
    const Outcome user = sandbox.Run({"enabled", "tarsel"});
    EXPECT_EQ(user.status, 2) << user.err;
    EXPECT_NE(user.err.find("the user profile " + sandbox.userProfile() + " is damaged"),
              std::string::npos)
        << user.err;
}

// Names that cannot be shown or used as they stand: each message says why, shows the name escaped
// and cut, and the check leaves nothing behind.
TEST(ProfileOption, ProblemNamesAreExplainedEscapedAndCut) {
    HostSandbox sandbox;
    const std::string longName = sandbox.File(std::string(300, 'p') + ".db");
    const std::string huge = sandbox.File(std::string(100000, 'q'));
    struct Case {
        std::string path;
        std::string mention;
        bool asRootOnly;
    };
    const std::vector<Case> cases = {
        {longName, "the name is too long", false},
        {huge, "the name is too long", false},
        {sandbox.File("two\nlines/p.db"), "two\\x0Alines", false},
        // Root passes every permission check, but nothing can be made there.
        {"/proc/somnara-profile.db", "cannot be written", true},
    };
    const std::string noModules = sandbox.File("no-modules");
    fs::create_directory(noModules);
    for (const Case& c : cases) {
        if (c.asRootOnly && geteuid() != 0) continue;
        SCOPED_TRACE(c.mention);
        const Outcome outcome = sandbox.Run({"--profile", c.path, "enabled", "tarsel", "0"});
        EXPECT_EQ(outcome.status, 2) << outcome.err;
        const std::vector<std::string> lines = Lines(outcome.err);
        ASSERT_EQ(lines.size(), 1u) << outcome.err;
        EXPECT_NE(lines[0].find(c.mention), std::string::npos) << lines[0];
        EXPECT_LT(lines[0].size(), 400u) << "the name was not cut";
        EXPECT_FALSE(fs::exists(sandbox.userProfile()));
    }
    EXPECT_FALSE(fs::exists(sandbox.File("two\nlines")));
    // A usable folder is tried by making a file there and removing it again.
    const std::string fresh = sandbox.File("fresh");
    fs::create_directory(fresh);
    const Outcome tried =
        sandbox.Run({"--modules", noModules, "--profile", fresh + "/p.db", "list"});
    EXPECT_EQ(tried.status, 0) << tried.err;
    EXPECT_TRUE(fs::is_empty(fresh)) << "the check left a file behind";
}

// The sqlite3 program holding a profile's exclusive lock until it is released.
class LockHolder {
  public:
    // Every early return leaves held_ false, so a test must check held() before relying on the
    // lock.
    explicit LockHolder(const std::string& path) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            // If the child kept this write end, sqlite3 would never see the end of its input and
            // the destructor would wait forever.
            close(toChild[1]);
            close(fromChild[0]);
            execlp("sqlite3", "sqlite3", path.c_str(), nullptr);
            _exit(127);
        }
        close(toChild[0]);
        // With the parent's copy closed, the read below ends if sqlite3 could not be started,
        // instead of blocking.
        close(fromChild[1]);
        input_ = toChild[1];
        // sqlite3 handles its input in order, so the printed word arrives after the lock statement
        // has been processed. The transaction stays open because nothing ends it.
        const std::string script = "BEGIN EXCLUSIVE;\n.print held\n";
        if (write(input_, script.data(), script.size()) != static_cast<ssize_t>(script.size()))
            return;
        char reply[5] = {};
        // The fifth byte stays zero and terminates the four that are read.
        held_ = read(fromChild[0], reply, 4) == 4 && std::string(reply) == "held";
        close(fromChild[0]);
    }
    // Closing has to come before waiting, since sqlite3 runs until its input ends.
    ~LockHolder() {
        if (input_ >= 0) close(input_); // sqlite3 ends at the end of its input, lock released
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool held() const { return held_; }

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    bool held_ = false;
};

TEST(ProfileOption, ALockedProfileEndsWithStatusOneAfterAShortWait) {
    HostSandbox sandbox;
    const std::string profile = sandbox.File("p.db");
    // Creates both profiles as valid files first, so that the lock is the one thing left to make
    // the later runs fail.
    ASSERT_EQ(sandbox.Run({"--profile", profile, "enabled", "tarsel", "1"}).status, 0);
    ASSERT_EQ(sandbox.Run({"enabled", "blobs", "1"}).status, 0);
    // A generous margin over the 2 s wait: loading modules under sanitizers is slow too.
    const auto bound = std::chrono::seconds(8);
    // The first round locks the profile named by --profile, the second the user's own, which is
    // used when no option is given. The holder's scope is one round, so the first lock is gone
    // before the second begins.
    for (const bool named : {true, false}) {
        const std::string locked = named ? profile : sandbox.userProfile();
        const Snapshot profileBefore = Take(profile), userBefore = Take(sandbox.userProfile());
        LockHolder holder(locked);
        ASSERT_TRUE(holder.held());
        std::vector<std::string> arguments = {"enabled", "tarsel", "0"};
        if (named) arguments.insert(arguments.begin(), {"--profile", profile});
        const Clock::time_point start = Clock::now();
        const Outcome outcome = sandbox.Run(arguments);
        EXPECT_LT(Clock::now() - start, bound);
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        const std::vector<std::string> lines = Lines(outcome.err);
        ASSERT_EQ(lines.size(), 1u) << outcome.err;
        EXPECT_NE(lines[0].find(locked), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("locked"), std::string::npos) << lines[0];
        // Compared while the lock is still held, which works because SQLite's locks on files do
        // not stop a plain read from another process.
        EXPECT_EQ(Take(profile), profileBefore);
        EXPECT_EQ(Take(sandbox.userProfile()), userBefore);
    }
    // Dumping a locked file is the same failure at run time.
    LockHolder holder(profile);
    ASSERT_TRUE(holder.held());
    // Dumping only reads, yet it must fail as well: the exclusive lock is expected to keep out
    // readers and not just writers.
    const Outcome dump = sandbox.Run({"profile", "dump", profile});
    EXPECT_EQ(dump.status, 1) << dump.err;
    EXPECT_NE(dump.err.find("locked"), std::string::npos) << dump.err;
}

} // namespace
