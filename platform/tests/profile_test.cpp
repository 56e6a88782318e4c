// The profile service: values round-trip exactly, files that are not profiles are never touched,
// and concurrent or killed writers leave a readable profile holding whole values.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "os2/prf.h"
#include "somnara/profile.h"

namespace {

namespace fs = std::filesystem;
using somnara::platform::InspectProfileFile;
using somnara::platform::ProfileFileState;

// Runs the Prf profile calls against real files in temporary folders, and uses SQLite directly to
// prepare databases, look at the stored schema or hold a lock. Values come from Bytes, whose
// pattern shows which write produced them, and pass through the Write and Read helpers. Two tests
// fork children that write to the same file, to check contention and sudden death. The location of
// the user profile comes from environment variables, which are shared by the whole process, so the
// tests that change them also put them back or clear them.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "profile-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Works on the file without the profile service. A failed ASSERT returns from this helper only;
// the calling test is marked as failed but carries on.
void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Byte i is seed + 7 * i, modulo 256: Bytes(5, 9) is 9, 16, 23, 30, 37. Two different seeds differ
// at every position, so a value mixed from two writes matches neither.
std::vector<uint8_t> Bytes(size_t count, uint8_t seed) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// The cast is there because the call takes a non-const pointer. An empty vector may give a null
// pointer, and null data deletes the key, so a value of no bytes must not be written through this
// helper.
BOOL Write(HINI ini, const char* app, const char* key, const std::vector<uint8_t>& value) {
    return PrfWriteProfileData(ini, app, key, const_cast<uint8_t*>(value.data()),
                               static_cast<ULONG>(value.size()));
}

// The value under (app, key) when one of exactly `length` bytes is stored.
std::optional<std::vector<uint8_t>> Read(HINI ini, const char* app, const char* key, ULONG length) {
    std::vector<uint8_t> buffer(length, 0xEE);
    // Goes in as the buffer's size and comes back as the number of bytes delivered. A stored value
    // of another length is refused, so it gives nullopt just as a missing key does.
    ULONG delivered = length;
    if (!PrfQueryProfileData(ini, app, key, buffer.data(), &delivered)) return std::nullopt;
    EXPECT_EQ(delivered, length);
    return buffer;
}

// Points the user profile at a file for the test's lifetime.
class UserProfileAt {
  public:
    // The variable belongs to the whole process, so two of these must not be alive at once: the
    // first to end would clear it for the other.
    explicit UserProfileAt(const std::string& path) {
        setenv("SOMNARA_USER_PROFILE", path.c_str(), 1);
    }
    ~UserProfileAt() { unsetenv("SOMNARA_USER_PROFILE"); }
};

TEST(ProfileTest, ValuesRoundTripExactly) {
    TempFolder folder;
    const HINI ini = PrfOpenProfile(0, folder.File("p.db").c_str());
    ASSERT_NE(ini, 0u);
    // A handle equal to this constant would send the writes below to the user profile instead of
    // the temporary file.
    ASSERT_NE(ini, HINI_USERPROFILE);

    const std::vector<uint8_t> record = Bytes(72, 3);
    ASSERT_TRUE(Write(ini, "Somnara", "Jorvel (DIVE)", record));
    EXPECT_EQ(Read(ini, "Somnara", "Jorvel (DIVE)", 72), record);

    // Names are data, never SQL; other applications and keys are separate values.
    const char* oddKey = "x'); DROP TABLE profile; --";
    ASSERT_TRUE(Write(ini, "Somnara", oddKey, Bytes(5, 9)));
    ASSERT_TRUE(Write(ini, "Other", "Jorvel (DIVE)", Bytes(72, 100)));
    EXPECT_EQ(Read(ini, "Somnara", oddKey, 5), Bytes(5, 9));
    EXPECT_EQ(Read(ini, "Somnara", "Jorvel (DIVE)", 72), record);
    EXPECT_EQ(Read(ini, "Other", "Jorvel (DIVE)", 72), Bytes(72, 100));

    // A second write replaces the value whole, even with another length.
    ASSERT_TRUE(Write(ini, "Somnara", "Jorvel (DIVE)", Bytes(44, 50)));
    // The new value is 28 bytes shorter than the old one. Had the old tail been kept, the stored
    // length would still be 72 and this read of 44 bytes would be refused.
    EXPECT_EQ(Read(ini, "Somnara", "Jorvel (DIVE)", 44), Bytes(44, 50));
    uint8_t none = 0; // a value of no bytes; a null pointer would delete the key
    ASSERT_TRUE(PrfWriteProfileData(ini, "Somnara", "empty", &none, 0));
    // A deleted key would give nullopt here, so an empty vector shows that the key exists with no
    // bytes.
    EXPECT_EQ(Read(ini, "Somnara", "empty", 0), std::vector<uint8_t>{});
    EXPECT_TRUE(PrfCloseProfile(ini));
    // The handle stopped being valid with the first close, so closing it again has to fail.
    EXPECT_FALSE(PrfCloseProfile(ini));
}

TEST(ProfileTest, ReadsOnlyIntoABufferOfTheValuesLength) {
    TempFolder folder;
    const HINI ini = PrfOpenProfile(0, folder.File("p.db").c_str());
    ASSERT_TRUE(Write(ini, "Somnara", "Blobs (DIVE)", Bytes(64, 1)));
    // The stored value has 64 bytes. The lengths tried include both neighbours, 63 and 65, and 0
    // with a real buffer, which is a read that must be refused and not a size query.
    for (ULONG length : {0u, 44u, 63u, 65u, 72u}) {
        // At 80 bytes the buffer is larger than the greatest length tried, 72, so a stray write of
        // up to 80 bytes stays in memory that the comparison below covers.
        std::vector<uint8_t> buffer(80, 0xEE);
        ULONG asked = length;
        EXPECT_FALSE(PrfQueryProfileData(ini, "Somnara", "Blobs (DIVE)", buffer.data(), &asked))
            << length;
        EXPECT_EQ(buffer, std::vector<uint8_t>(80, 0xEE)) << "refused read wrote into the buffer";
    }
    ULONG size = 0;
    // With a null buffer the call gives the size, whatever number was passed in.
    ASSERT_TRUE(PrfQueryProfileData(ini, "Somnara", "Blobs (DIVE)", nullptr, &size));
    EXPECT_EQ(size, 64u);
    EXPECT_FALSE(Read(ini, "Somnara", "missing", 64));
    EXPECT_FALSE(Read(ini, "missing", "Blobs (DIVE)", 64));
    ULONG length = 64;
    // These three would be plain size queries if their arguments were valid, so the null
    // application, the null key or the unknown handle alone must make them fail.
    EXPECT_FALSE(PrfQueryProfileData(ini, nullptr, "Blobs (DIVE)", nullptr, &length));
    EXPECT_FALSE(PrfQueryProfileData(ini, "Somnara", nullptr, nullptr, &length));
    EXPECT_FALSE(PrfQueryProfileData(0x4711, "Somnara", "Blobs (DIVE)", nullptr, &length));
    PrfCloseProfile(ini);
}

TEST(ProfileTest, NullDataDeletesAKeyAndNullKeyAnApplication) {
    TempFolder folder;
    const HINI ini = PrfOpenProfile(0, folder.File("p.db").c_str());
    ASSERT_TRUE(Write(ini, "A", "one", Bytes(4, 1)));
    ASSERT_TRUE(Write(ini, "A", "two", Bytes(4, 2)));
    ASSERT_TRUE(Write(ini, "B", "one", Bytes(4, 3)));
    ASSERT_TRUE(PrfWriteProfileData(ini, "A", "one", nullptr, 0));
    EXPECT_FALSE(Read(ini, "A", "one", 4));
    EXPECT_TRUE(Read(ini, "A", "two", 4));
    // A null key removes what is left of application A; the value under B with the key name "one"
    // has to stay.
    ASSERT_TRUE(PrfWriteProfileData(ini, "A", nullptr, nullptr, 0));
    EXPECT_FALSE(Read(ini, "A", "two", 4));
    EXPECT_EQ(Read(ini, "B", "one", 4), Bytes(4, 3));
    PrfCloseProfile(ini);
}

TEST(ProfileTest, FirstWriteCreatesTheProfileTable) {
    TempFolder folder;
    const std::string path = folder.File("p.db");
    EXPECT_EQ(InspectProfileFile(path), ProfileFileState::Missing);
    const HINI ini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(ini, 0u);
    EXPECT_FALSE(fs::exists(path)) << "opening alone must not create the file";
    ASSERT_TRUE(Write(ini, "Somnara", "k", Bytes(3, 0)));
    PrfCloseProfile(ini);
    EXPECT_EQ(InspectProfileFile(path), ProfileFileState::Profile);

    sqlite3* db = nullptr;
    // Opened read-only and without the profile calls, so the schema is seen as stored and the
    // check cannot alter it.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'profile'", -1,
                                 &query, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    // SQLite keeps the text of the CREATE statement, and this is a plain text search: even
    // different spacing inside the key clause would fail it. The pair as primary key is what lets
    // a second write replace a value instead of adding a row.
    EXPECT_NE(sql.find("PRIMARY KEY (app, key)"), std::string::npos) << sql;
    EXPECT_NE(sql.find("WITHOUT ROWID"), std::string::npos) << sql;
    // The statement must be finalized first, since sqlite3_close refuses to close a connection
    // that still has one.
    sqlite3_finalize(query);
    sqlite3_close(db);
}

TEST(ProfileTest, EmptyFilesAndTablelessDatabasesBecomeProfiles) {
    TempFolder folder;
    const std::string empty = folder.File("empty.db");
    WriteBytes(empty, "");
    const std::string tableless = folder.File("tableless.db");
    // Setting the version makes SQLite write a database header, so this file is a real database
    // without tables, while the other one has no bytes at all.
    RunSql(tableless, "PRAGMA user_version = 1");
    for (const std::string& path : {empty, tableless}) {
        EXPECT_EQ(InspectProfileFile(path), ProfileFileState::Empty) << path;
        const HINI ini = PrfOpenProfile(0, path.c_str());
        ASSERT_NE(ini, 0u) << path;
        ASSERT_TRUE(Write(ini, "Somnara", "k", Bytes(8, 4))) << path;
        EXPECT_EQ(Read(ini, "Somnara", "k", 8), Bytes(8, 4));
        PrfCloseProfile(ini);
        EXPECT_EQ(InspectProfileFile(path), ProfileFileState::Profile) << path;
    }
}

TEST(ProfileTest, ProfileTablesMayStandBesideOtherTables) {
    TempFolder folder;
    const std::string path = folder.File("shared.db");
    // The profile table is made by hand with the same key the service uses, next to a table the
    // service knows nothing of.
    RunSql(path, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep me');"
                 "CREATE TABLE profile (app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL,"
                 " PRIMARY KEY (app, key)) WITHOUT ROWID;");
    const HINI ini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(ini, 0u);
    ASSERT_TRUE(Write(ini, "Somnara", "k", Bytes(8, 5)));
    EXPECT_EQ(Read(ini, "Somnara", "k", 8), Bytes(8, 5));
    PrfCloseProfile(ini);
    std::vector<somnara::platform::ProfileEntry> entries;
    std::string error;
    ASSERT_TRUE(somnara::platform::ReadProfileEntries(path, entries, error)) << error;
    // Only the value written above is listed; the row in notes is not an entry.
    ASSERT_EQ(entries.size(), 1u);
    // The statement could not be prepared if the table were gone, so running it without an error
    // is the check.
    RunSql(path, "SELECT text FROM notes"); // still there
}

// Files that are not profile databases: never opened as profiles, never written, not even
// through the user profile.
TEST(ProfileTest, FilesThatAreNotProfilesAreKeptByteForByte) {
    TempFolder folder;
    const std::string otherDb = folder.File("other.db");
    // A sound database with a table in it, but none named profile. Unlike a database without
    // tables, it must not be turned into a profile.
    RunSql(otherDb, "CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('Ada');");
    // Without (app, key) as its key a write would add a second row a read might not find.
    RunSql(folder.File("keyless.db"), "CREATE TABLE profile (app TEXT, key TEXT, value BLOB);"
                                      "INSERT INTO profile VALUES ('Somnara', 'k', x'01');");
    // With app alone as the key, an application could hold only one value, so a second key would
    // clash with the first.
    RunSql(folder.File("app-only-key.db"),
           "CREATE TABLE profile (app TEXT, key TEXT, value BLOB, PRIMARY KEY (app));");
    struct Case {
        std::string name;
        std::string bytes; // empty: prepared above
    };
    // The explicit lengths 8 and 16 keep the zero bytes, at which a plain C string would end.
    // "\x7f" stands apart from "ELF" because E and F are hex digits and would be read as part of
    // the escape. The fake database has SQLite's 16-byte header text followed by bytes that make
    // no valid header.
    const Case cases[] = {
        {"notes.txt", "my notes\nsecond line\n"},
        {"binary.bin", std::string("\x7f"
                                   "ELF\0\1\2\3",
                                   8) +
                           std::string(300, '\xAB')},
        {"fake.db", std::string("SQLite format 3\0", 16) + std::string(200, '\x01')},
        {"other.db", ""},
        {"keyless.db", ""},
        {"app-only-key.db", ""},
    };
    for (const Case& c : cases) {
        const std::string path = folder.File(c.name);
        if (!c.bytes.empty()) WriteBytes(path, c.bytes);
        const std::string before = ReadBytes(path);
        // The time catches a rewrite that puts the same bytes back, which comparing contents would
        // miss.
        const auto timeBefore = fs::last_write_time(path);

        EXPECT_EQ(InspectProfileFile(path), ProfileFileState::NotAProfile) << c.name;
        EXPECT_EQ(PrfOpenProfile(0, path.c_str()), 0u) << c.name;
        {
            // Lives for the two calls below only, so that the same file is also tried as the user
            // profile, where there is no open call that could refuse it first.
            UserProfileAt user(path);
            EXPECT_FALSE(Write(HINI_USERPROFILE, "Somnara", "k", Bytes(72, 0))) << c.name;
            EXPECT_FALSE(Read(HINI_USERPROFILE, "Somnara", "k", 72)) << c.name;
        }
        std::vector<somnara::platform::ProfileEntry> entries;
        std::string error;
        EXPECT_FALSE(somnara::platform::ReadProfileEntries(path, entries, error)) << c.name;

        EXPECT_EQ(ReadBytes(path), before) << c.name;
        EXPECT_EQ(fs::last_write_time(path), timeBefore) << c.name;
        // SQLite's rollback journal has this name; finding one would mean that a write transaction
        // had been started on a foreign file.
        EXPECT_FALSE(fs::exists(path + "-journal")) << c.name;
    }
}

TEST(ProfileTest, UnusablePathsDoNotOpen) {
    TempFolder folder;
    fs::create_directory(folder.File("a-folder"));
    EXPECT_EQ(PrfOpenProfile(0, folder.File("a-folder").c_str()), 0u);
    // Folders missing from a path named by the caller are not created, unlike the user profile's
    // own folder.
    EXPECT_EQ(PrfOpenProfile(0, folder.File("no/such/folder/p.db").c_str()), 0u);
    EXPECT_FALSE(fs::exists(folder.File("no")));
    EXPECT_EQ(PrfOpenProfile(0, ""), 0u);
    EXPECT_EQ(PrfOpenProfile(0, nullptr), 0u);
}

TEST(ProfileTest, UserProfileLocationAndFolderCreation) {
    TempFolder folder;
    // These are saved here and put back at the end, because the changes below would otherwise
    // reach later tests in the same process. A variable that was not set is kept as nullopt, to be
    // unset again and not set to an empty text.
    const char* saved[] = {"SOMNARA_USER_PROFILE", "XDG_CONFIG_HOME", "HOME"};
    std::vector<std::optional<std::string>> previous;
    for (const char* name : saved) {
        const char* value = std::getenv(name);
        previous.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }

    unsetenv("SOMNARA_USER_PROFILE");
    setenv("HOME", folder.File("home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(somnara::platform::UserProfilePath(),
              folder.File("home") + "/.config/somnara/profile.db");
    // A relative path is passed over, and the location falls back to the one under HOME.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(somnara::platform::UserProfilePath(),
              folder.File("home") + "/.config/somnara/profile.db");
    setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
    EXPECT_EQ(somnara::platform::UserProfilePath(), folder.File("config") + "/somnara/profile.db");

    // The user profile's folder is made on the first write.
    EXPECT_FALSE(Read(HINI_USERPROFILE, "Somnara", "k", 4));
    ASSERT_TRUE(Write(HINI_USERPROFILE, "Somnara", "k", Bytes(4, 7)));
    EXPECT_TRUE(fs::is_regular_file(folder.File("config") + "/somnara/profile.db"));
    EXPECT_EQ(Read(HINI_USERPROFILE, "Somnara", "k", 4), Bytes(4, 7));

    // XDG_CONFIG_HOME is still set at this point, so this also shows that the explicit path takes
    // precedence.
    setenv("SOMNARA_USER_PROFILE", folder.File("explicit.db").c_str(), 1);
    EXPECT_EQ(somnara::platform::UserProfilePath(), folder.File("explicit.db"));
    // The user profile's handle is a constant that no open call returned, so there is nothing to
    // close.
    EXPECT_FALSE(PrfCloseProfile(HINI_USERPROFILE));

    for (size_t i = 0; i < std::size(saved); ++i) {
        if (previous[i])
            setenv(saved[i], previous[i]->c_str(), 1);
        else
            unsetenv(saved[i]);
    }
}

TEST(ProfileTest, DumpListsEveryValueInOrder) {
    TempFolder folder;
    const std::string path = folder.File("p.db");
    const HINI ini = PrfOpenProfile(0, path.c_str());
    // Written as B/z, A/y, B/a, so that neither the order of writing nor its reverse gives the
    // expected A/y, B/a, B/z.
    ASSERT_TRUE(Write(ini, "B", "z", Bytes(2, 1)));
    ASSERT_TRUE(Write(ini, "A", "y", Bytes(3, 2)));
    ASSERT_TRUE(Write(ini, "B", "a", Bytes(1, 3)));
    PrfCloseProfile(ini);
    std::vector<somnara::platform::ProfileEntry> entries;
    std::string error;
    ASSERT_TRUE(somnara::platform::ReadProfileEntries(path, entries, error)) << error;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].application + "/" + entries[0].key, "A/y");
    EXPECT_EQ(entries[1].application + "/" + entries[1].key, "B/a");
    EXPECT_EQ(entries[2].application + "/" + entries[2].key, "B/z");
    EXPECT_EQ(entries[2].value, Bytes(2, 1));
    // A missing file counts as a profile without values, not as an error. The vector still holds
    // the three entries from before, so the call also has to clear it.
    ASSERT_TRUE(somnara::platform::ReadProfileEntries(folder.File("missing.db"), entries, error));
    EXPECT_TRUE(entries.empty());
}

// Children write in a loop; exit status: number of failed writes (capped).
[[noreturn]] void WriterChild(const std::string& path, uint8_t seed, int rounds) {
    // Opened in the child itself, after the fork, because an SQLite connection must not be carried
    // from a parent into its child.
    const HINI ini = PrfOpenProfile(0, path.c_str());
    int failures = ini == 0 ? 1 : 0;
    const std::string ownKey = "own-" + std::to_string(seed);
    for (int round = 0; round < rounds; ++round) {
        // The seed moves on by one each round, so the last value stored tells which round wrote
        // it. The cast wraps above 255.
        const std::vector<uint8_t> value = Bytes(72, static_cast<uint8_t>(seed + round));
        if (!Write(ini, "Somnara", "shared", value)) ++failures;
        if (!Write(ini, "Somnara", ownKey.c_str(), value)) ++failures;
    }
    // An exit status keeps only eight bits, so 256 failures would look like none without the cap.
    // _exit leaves out the exit handlers and buffered output copied from the test process.
    _exit(failures > 100 ? 100 : failures);
}

TEST(ProfileTest, ConcurrentWritersFromTwoProcessesAllSucceed) {
    TempFolder folder;
    const std::string path = folder.File("p.db"); // new: both race to create the table
    constexpr int kRounds = 60;
    std::vector<pid_t> children;
    // Over 60 rounds the first bytes run from 10 to 69 in one child, and from 200 to 255 and on to
    // 3 in the other. The ranges do not meet, so a value shows who wrote it.
    for (uint8_t seed : {10, 200}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriterChild(path, seed, kRounds);
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "failed writes in child " << child;
    }
    const HINI ini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(ini, 0u);
    // The last round is number 59, so the seeds to expect are 10 + 59 = 69 and 200 + 59 = 259,
    // which wraps to 3.
    EXPECT_EQ(Read(ini, "Somnara", "own-10", 72), Bytes(72, 10 + kRounds - 1));
    EXPECT_EQ(Read(ini, "Somnara", "own-200", 72),
              Bytes(72, static_cast<uint8_t>(200 + kRounds - 1)));
    const auto shared = Read(ini, "Somnara", "shared", 72);
    ASSERT_TRUE(shared);
    // Which child wrote last is open, but the last write to the shared key must be the final round
    // of one of them. An earlier round here would mean that a write reported as done had been
    // lost.
    EXPECT_TRUE(*shared == Bytes(72, 10 + kRounds - 1) ||
                *shared == Bytes(72, static_cast<uint8_t>(200 + kRounds - 1)));
    PrfCloseProfile(ini);
}

// A writer killed at some moment of a long run of writes: whatever the moment, the profile stays
// a readable profile holding one whole value that some write stored.
TEST(ProfileTest, KilledWriterLeavesOldOrNewValue) {
    TempFolder folder;
    const std::string path = folder.File("p.db");
    // Each value repeats a single byte, so a half-replaced value would contain both bytes and
    // equal neither.
    const std::vector<uint8_t> first(4096, 0x11), second(4096, 0x22);
    {
        const HINI ini = PrfOpenProfile(0, path.c_str());
        ASSERT_TRUE(Write(ini, "Somnara", "big", first));
        PrfCloseProfile(ini);
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The child sends one byte through this pipe after its first write, so the parent does not
        // kill it before it has begun writing.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            const HINI ini = PrfOpenProfile(0, path.c_str());
            for (long round = 0;; ++round) {
                // Round 0 stores second and round 1 first, and so on, so neighbouring rounds
                // always differ. The loop has no end; the child leaves it only by being killed and
                // never returns into the test.
                Write(ini, "Somnara", "big", round % 2 ? first : second);
                if (round == 0) {
                    (void)!write(ready[1], "x", 1);
                    close(ready[1]);
                }
            }
        }
        // The parent gives up its own copy of the writing end before it reads. If the child died
        // early, the read would then return 0 and fail the check, where an open copy would make it
        // wait for good.
        close(ready[1]);
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1); // the loop is running
        close(ready[0]);
        // Spreads the kill over different moments of the write loop: attempt 0 does not wait,
        // attempt 3 waits 3000 + 411 = 3411 microseconds, and attempt 4 waits 548.
        usleep(1000 * (attempt % 4) + 137 * attempt);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Shows that the signal ended the child, and that it had not stopped by itself before.
        ASSERT_TRUE(WIFSIGNALED(status));

        EXPECT_EQ(InspectProfileFile(path), ProfileFileState::Profile);
        const HINI ini = PrfOpenProfile(0, path.c_str());
        ASSERT_NE(ini, 0u);
        const auto value = Read(ini, "Somnara", "big", 4096);
        ASSERT_TRUE(value) << "attempt " << attempt;
        EXPECT_TRUE(*value == first || *value == second) << "attempt " << attempt;
        // Still writable after the crash.
        EXPECT_TRUE(Write(ini, "Somnara", "after", Bytes(4, 1)));
        // Closed before the next round, so that the parent has no profile handle open when it
        // forks again.
        PrfCloseProfile(ini);
    }
}

} // namespace

namespace {

// A second connection holding the file's exclusive lock, as another process would.
TEST(ProfileTest, ALockedProfileIsWaitedForBrieflyThenReported) {
    TempFolder folder;
    const std::string path = folder.File("p.db");
    const HINI ini = PrfOpenProfile(0, path.c_str());
    // Creates the file and its table before the lock is taken, and stores the value that must
    // still be there at the end.
    ASSERT_TRUE(Write(ini, "Somnara", "k", Bytes(8, 1)));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // Takes the lock at once instead of at the first write. Holding it keeps other connections
    // from reading as well as from writing, so both calls below have to fail.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    using Clock = std::chrono::steady_clock;
    // The service's own lock wait plus 1500 ms of slack for a slow machine. A call that waited for
    // the lock without limit would hang here, since the holder lets go only after the loop.
    const auto bound = std::chrono::milliseconds(somnara::platform::kProfileLockWaitMs + 1500);
    const struct {
        const char* name;
        std::function<bool()> call; // true when the call did what a free profile lets it do
    } calls[] = {
        {"read", [&] { return Read(ini, "Somnara", "k", 8).has_value(); }},
        {"write", [&] { return Write(ini, "Somnara", "k", Bytes(8, 2)) == TRUE; }},
    };
    for (const auto& c : calls) {
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(c.call()) << c.name;
        EXPECT_LT(Clock::now() - start, bound) << c.name;
    }
    // A handle opened while the lock is held (the file is judged at each use) serves once it is
    // released, so a module never turns to another profile because of a lock.
    const HINI whileLocked = PrfOpenProfile(0, path.c_str());
    EXPECT_NE(whileLocked, 0u);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // Seed 1 is the value from before the lock. Seed 2 would mean that the write reported as
    // failed had been stored after all.
    EXPECT_EQ(Read(whileLocked, "Somnara", "k", 8), Bytes(8, 1));
    PrfCloseProfile(whileLocked);
    PrfCloseProfile(ini);
}

} // namespace
