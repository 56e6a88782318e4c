// Safe replacement, exclusive creation and careful reading of the user's files.
#include "replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "host_options.h"
#include "somnara/files.h"

namespace somnara::host {

namespace {

// Turns low-level file calls into operations that either finish or throw a HostError: status 2
// when the target's type is refused, 1 when a system call fails. The target is inspected without
// following links before it is replaced or read, and one loop does the writing for both new and
// replaced files. The messages take their reason from errno, so it has to be read before another
// call can change it.
std::string Reason() {
    return std::strerror(errno);
}

// write may take fewer bytes than offered: if it takes 4096 of 10000, the next call offers the
// remaining 5904. A result of zero counts as failure, so the loop cannot spin, and empty contents
// succeed without a write.
bool WriteAll(int file, const std::string& contents) {
    size_t done = 0;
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
        // Only a missing file counts as nothing there; a folder that may not be searched, for
        // example, throws.
        if (errno == ENOENT) return std::nullopt;
        throw HostError(1, path + ": " + Reason());
    }
    if (S_ISLNK(info.st_mode))
        throw HostError(2, path + " is a symbolic link: not changed (edit the file it points to "
                                  "yourself, or replace the link by a file)");
    if (!S_ISREG(info.st_mode)) throw HostError(2, path + " is not a regular file: not changed");
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100600
    // becomes 0600.
    return info.st_mode & 07777;
}

} // namespace

void ReplaceFile(const std::string& path, const std::string& contents, mode_t mode) {
    if (const std::optional<mode_t> existing = RegularOrMissing(path)) mode = *existing;
    platform::ReplacementFile file;
    std::string error;
    if (!file.Create(path, &error)) throw HostError(1, error);
    // The mode is set on the temporary before Commit, so the target never shows up with other
    // permissions; fchmod also ignores the umask.
    if (!WriteAll(file.descriptor(), contents) || fchmod(file.descriptor(), mode) != 0)
        throw HostError(1, "cannot write " + path + ": " + Reason()); // the temporary goes
    if (!file.Commit(&error)) throw HostError(1, error);
}

bool CreateFileOnce(const std::string& path, const std::string& contents, mode_t mode) {
    // O_EXCL makes the check and the creation one step, and it also fails with EEXIST on a link,
    // even a dangling one.
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (file < 0) {
        if (errno == EEXIST) return false;
        throw HostError(1, "cannot create " + path + ": " + Reason());
    }
    const bool written = WriteAll(file, contents) && fsync(file) == 0;
    // close comes first in the test so that the descriptor is released in either case. The partial
    // file is removed, since a later call would otherwise find it and take it for a finished one.
    if (close(file) != 0 || !written) {
        unlink(path.c_str());
        throw HostError(1, "cannot write " + path + ": " + Reason());
    }
    return true;
}

std::string ReadRegularFile(const std::string& path) {
    RegularOrMissing(path);
    // O_NONBLOCK keeps the open from hanging if a FIFO has taken the file's place.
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
            // Saved before close, which may change errno.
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
