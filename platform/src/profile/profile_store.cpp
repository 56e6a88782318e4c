// The profile file on SQLite: telling a profile from other files, reading one value, writing one
// value in one transaction, and listing every value.
//
// Concurrency: the database keeps SQLite's rollback journal. Writers take the write lock at the
// start of their transaction (BEGIN IMMEDIATE) and wait up to kBusyTimeoutMs for one another, so
// two processes storing a record at once are serialised; a writer killed mid-transaction leaves a
// hot journal that the next reader rolls back, so the old value is what remains.
#include "profile_store.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "memory_profile.h"

namespace somnara::platform {

namespace profile {

namespace {

constexpr int kBusyTimeoutMs = 10000;
constexpr char kSqliteMagic[16] = "SQLite format 3"; // with its terminating zero: 16 bytes

enum class FileKind { Missing, Empty, Sqlite, Foreign, Unusable };

// What lies at path, judged without SQLite, so that a file that is not a database is never handed
// to it for writing.
FileKind InspectFile(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? FileKind::Missing : FileKind::Unusable;
    if (!S_ISREG(info.st_mode)) return FileKind::Foreign;
    if (info.st_size == 0) return FileKind::Empty;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FileKind::Unusable;
    char header[sizeof kSqliteMagic] = {};
    const ssize_t got = read(fd, header, sizeof header);
    close(fd);
    if (got != static_cast<ssize_t>(sizeof header)) return FileKind::Foreign;
    return std::memcmp(header, kSqliteMagic, sizeof header) == 0 ? FileKind::Sqlite
                                                                 : FileKind::Foreign;
}

bool FolderExists(const std::string& path) {
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::absolute(path, error).parent_path();
    return !error && std::filesystem::is_directory(parent, error);
}

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Connection Open(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    Connection connection(db);
    if (rc != SQLITE_OK) return nullptr;
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return connection;
}

// Reading needs write access only to roll back what a killed writer left; without it, read only.
Connection OpenForReading(const std::string& path) {
    const int flags =
        access(path.c_str(), W_OK) == 0 ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    return Open(path, flags);
}

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return nullptr;
    return Statement(statement);
}

bool Execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The profile table with the columns we use; other tables may stand beside it.
bool HasProfileTable(sqlite3* db) {
    return Prepare(db, "SELECT app, key, value FROM profile LIMIT 0") != nullptr;
}

// -1 when the schema cannot be read (not a database, or locked past the timeout).
int SchemaEntryCount(sqlite3* db) {
    Statement count = Prepare(db, "SELECT count(*) FROM sqlite_master");
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) return -1;
    return sqlite3_column_int(count.get(), 0);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

bool BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

bool StoreInTransaction(sqlite3* db, const std::string& application, const char* key,
                        const uint8_t* value, uint32_t length) {
    // Decided inside the write lock, so two first writers cannot both create the table.
    if (!HasProfileTable(db)) {
        if (SchemaEntryCount(db) != 0) return false; // another database: leave it alone
        if (!Execute(db, "CREATE TABLE profile (app TEXT NOT NULL, key TEXT NOT NULL, "
                         "value BLOB NOT NULL, PRIMARY KEY (app, key)) WITHOUT ROWID"))
            return false;
    }
    Statement statement;
    if (key == nullptr) {
        statement = Prepare(db, "DELETE FROM profile WHERE app = ?1");
    } else if (value == nullptr) {
        statement = Prepare(db, "DELETE FROM profile WHERE app = ?1 AND key = ?2");
    } else {
        statement =
            Prepare(db, "INSERT OR REPLACE INTO profile (app, key, value) VALUES (?1, ?2, ?3)");
    }
    if (!statement || !BindText(statement.get(), 1, application)) return false;
    if (key != nullptr && !BindText(statement.get(), 2, key)) return false;
    if (key != nullptr && value != nullptr) {
        // A zero-length value is an empty blob, not NULL.
        const int rc = length == 0 ? sqlite3_bind_zeroblob(statement.get(), 3, 0)
                                   : sqlite3_bind_blob(statement.get(), 3, value,
                                                       static_cast<int>(length), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK) return false;
    }
    return sqlite3_step(statement.get()) == SQLITE_DONE;
}

} // namespace

ReadOutcome ReadValue(const std::string& path, const std::string& application,
                      const std::string& key, std::vector<uint8_t>& value) {
    if (const auto kept = ReadMemoryValue(path, application, key, value)) return *kept;
    switch (InspectFile(path)) {
    case FileKind::Missing:
    case FileKind::Empty:
        return ReadOutcome::NotFound;
    case FileKind::Foreign:
    case FileKind::Unusable:
        return ReadOutcome::Failed;
    case FileKind::Sqlite:
        break;
    }
    Connection db = OpenForReading(path);
    if (!db) return ReadOutcome::Failed;
    Statement query = Prepare(db.get(), "SELECT value FROM profile WHERE app = ?1 AND key = ?2");
    if (!query) return HasProfileTable(db.get()) ? ReadOutcome::Failed : ReadOutcome::NotFound;
    if (!BindText(query.get(), 1, application) || !BindText(query.get(), 2, key))
        return ReadOutcome::Failed;
    const int rc = sqlite3_step(query.get());
    if (rc == SQLITE_DONE) return ReadOutcome::NotFound;
    if (rc != SQLITE_ROW) return ReadOutcome::Failed;
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(query.get(), 0));
    const int size = sqlite3_column_bytes(query.get(), 0);
    value.assign(bytes, bytes + size);
    return ReadOutcome::Found;
}

bool WriteValue(const std::string& path, const std::string& application, const char* key,
                const uint8_t* value, uint32_t length, bool createFolder) {
    if (WriteMemoryValue(path, application, key, value, length)) return true;
    const ProfileFileState state = InspectProfileFile(path);
    if (state == ProfileFileState::NotAProfile) return false;
    if (state == ProfileFileState::Unusable && !createFolder) return false;
    if (InspectFile(path) == FileKind::Missing && createFolder) {
        std::error_code error;
        const std::filesystem::path parent = std::filesystem::absolute(path, error).parent_path();
        if (!error) std::filesystem::create_directories(parent, error);
    }
    Connection db = Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db) return false;
    if (!Execute(db.get(), "BEGIN IMMEDIATE")) return false;
    if (!StoreInTransaction(db.get(), application, key, value, length)) {
        Execute(db.get(), "ROLLBACK");
        return false;
    }
    if (Execute(db.get(), "COMMIT")) return true;
    Execute(db.get(), "ROLLBACK");
    return false;
}

} // namespace profile

ProfileFileState InspectProfileFile(const std::string& path) {
    using profile::FileKind;
    if (profile::IsMemoryProfile(path)) return ProfileFileState::Profile;
    switch (profile::InspectFile(path)) {
    case FileKind::Missing:
        return profile::FolderExists(path) ? ProfileFileState::Missing : ProfileFileState::Unusable;
    case FileKind::Empty:
        return ProfileFileState::Empty;
    case FileKind::Foreign:
        return ProfileFileState::NotAProfile;
    case FileKind::Unusable:
        return ProfileFileState::Unusable;
    case FileKind::Sqlite:
        break;
    }
    profile::Connection db = profile::OpenForReading(path);
    if (!db) return ProfileFileState::Unusable;
    if (profile::HasProfileTable(db.get())) return ProfileFileState::Profile;
    const int entries = profile::SchemaEntryCount(db.get());
    if (entries < 0) {
        // Locked past the timeout says nothing about the file; anything else means it is no
        // database we can use.
        const int rc = sqlite3_errcode(db.get());
        return rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? ProfileFileState::Unusable
                                                        : ProfileFileState::NotAProfile;
    }
    return entries == 0 ? ProfileFileState::Empty : ProfileFileState::NotAProfile;
}

bool ReadProfileEntries(const std::string& path, std::vector<ProfileEntry>& entries,
                        std::string& error) {
    entries.clear();
    if (profile::InspectFile(path) == profile::FileKind::Missing) return true; // nothing stored yet
    switch (InspectProfileFile(path)) {
    case ProfileFileState::Missing:
    case ProfileFileState::Empty:
        return true;
    case ProfileFileState::NotAProfile:
        error = "not a profile database";
        return false;
    case ProfileFileState::Unusable:
        error = "cannot be read";
        return false;
    case ProfileFileState::Profile:
        break;
    }
    profile::Connection db = profile::OpenForReading(path);
    profile::Statement query =
        db ? profile::Prepare(db.get(), "SELECT app, key, value FROM profile ORDER BY app, key")
           : nullptr;
    if (!query) {
        error = "cannot be read";
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(query.get())) == SQLITE_ROW) {
        ProfileEntry entry;
        entry.application = profile::ColumnText(query.get(), 0);
        entry.key = profile::ColumnText(query.get(), 1);
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(query.get(), 2));
        entry.value.assign(bytes, bytes + sqlite3_column_bytes(query.get(), 2));
        entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db.get());
        return false;
    }
    return true;
}

} // namespace somnara::platform
