// Safe replacement, exclusive creation and careful reading of the user's files.
#include "replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "host_options.h"
#include "somnara/files.h"

namespace somnara::host {

namespace {

// Replaces, creates and reads single files whole, and locks a folder while that goes on.
// RegularOrMissing is the gate for replacing and reading: it turns down links and anything else
// that is not a regular file. New contents go to a temporary that Commit puts in place, so a
// killed run can leave one behind for RemoveLeftoverTemporaries to clear. Reason reads errno, so
// it has to run before another call can change it.
std::string Reason() {
    return std::strerror(errno);
}

bool WriteAll(int file, const std::string& contents) {
    size_t done = 0;
    // One write may take just part of the text: if 4 of 10 bytes go out, the next call starts at
    // offset 4. A result of 0 counts as failure, or the loop could spin.
    while (done < contents.size()) {
        const ssize_t written = write(file, contents.data() + done, contents.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += size_t(written);
    }
    return true;
}

// What is at path: nothing, a regular file (its mode), or refused.
std::optional<mode_t> RegularOrMissing(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        throw HostError(1, path + ": " + Reason());
    }
    if (S_ISLNK(info.st_mode))
        throw HostError(2, path + " is a symbolic link: not changed (edit the file it points to "
                                  "yourself, or replace the link by a file)");
    if (!S_ISREG(info.st_mode)) throw HostError(2, path + " is not a regular file: not changed");
    // Drops the file type and keeps the permission bits, set-id and sticky bits included: 0100644
    // becomes 0644.
    return info.st_mode & 07777;
}

} // namespace

void ReplaceFile(const std::string& path, const std::string& contents, mode_t mode) {
    if (const std::optional<mode_t> existing = RegularOrMissing(path)) mode = *existing;
    platform::ReplacementFile file;
    std::string error;
    if (!file.Create(path, &error)) throw HostError(1, error);
    // The mode is set before Commit, so the file does not appear under its final name with other
    // permissions; fchmod also ignores the umask.
    if (!WriteAll(file.descriptor(), contents) || fchmod(file.descriptor(), mode) != 0)
        throw HostError(1, "cannot write " + path + ": " + Reason()); // the temporary goes
    if (!file.Commit(&error)) throw HostError(1, error);
}

bool CreateFileOnce(const std::string& path, const std::string& contents, mode_t mode) {
    struct stat info {};
    // Anything already there counts, even a dangling link, so a backup made by an earlier run is
    // not overwritten.
    if (lstat(path.c_str(), &info) == 0) return false;
    if (errno != ENOENT) throw HostError(1, path + ": " + Reason());
    // Whole or not at all, even when the process is killed while writing it.
    ReplaceFile(path, contents, mode);
    return true;
}

void RemoveLeftoverTemporaries(const std::string& target) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    DIR* listing = opendir(folder.c_str());
    if (!listing) return; // nothing written there yet
    while (const dirent* entry = readdir(listing)) {
        if (!platform::IsReplacementTemporaryOf(target, entry->d_name)) continue;
        struct stat info {};
        const std::string path = folder + entry->d_name;
        // A matching name is not enough: links, folders and other users' files stay. Register and
        // Unregister hold the FolderLock when they call this.
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid())
            unlink(path.c_str());
    }
    closedir(listing);
}

FolderLock::FolderLock(const std::string& folder) {
    descriptor_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor_ < 0) throw HostError(1, "cannot open the folder " + folder + ": " + Reason());
    // Waits until the current holder lets go; a signal just restarts the wait. The lock is
    // advisory and holds back only those who also take it.
    while (flock(descriptor_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        const std::string reason = Reason();
        close(descriptor_);
        throw HostError(1, "cannot lock the folder " + folder + ": " + reason);
    }
}

FolderLock::~FolderLock() {
    // Closing the descriptor frees the lock, as does the end of the process.
    if (descriptor_ >= 0) close(descriptor_);
}

std::string ReadRegularFile(const std::string& path) {
    RegularOrMissing(path);
    // The path may change after the check above: O_NOFOLLOW refuses a link put there since, and
    // O_NONBLOCK keeps open from hanging on a FIFO until fstat can turn it down.
    const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) throw HostError(1, "cannot read " + path + ": " + Reason());
    struct stat info {};
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) { // swapped since the check
        close(file);
        throw HostError(2, path + " is not a regular file: not read");
    }
    std::string text;
    char buffer[8192];
    ssize_t got;
    while ((got = read(file, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const std::string reason = Reason();
            close(file);
            throw HostError(1, "cannot read " + path + ": " + reason);
        }
        text.append(buffer, size_t(got));
    }
    close(file);
    return text;
}

} // namespace somnara::host
