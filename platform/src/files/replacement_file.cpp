// Files written beside their target and renamed over it, and the check that a target may be
// replaced at all.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "somnara/files.h"

namespace somnara::platform {

namespace {

// The phrase finishes a sentence: Create and Commit put "it " before it, so a FIFO gives "(it is a
// FIFO)".
std::string Describe(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is not a regular file";
}

constexpr size_t kRandomDigits = 16;

std::string BaseName(const std::string& target) {
    const size_t slash = target.rfind('/');
    return target.substr(slash == std::string::npos ? 0 : slash + 1);
}

// The temporary's name: hidden, beside the target, so the rename stays on one file system.
std::string TemporaryName(const std::string& target) {
    uint64_t random = 0;
    if (getrandom(&random, sizeof random, 0) != sizeof random)
        random ^= static_cast<uint64_t>(getpid()) << 32 ^ reinterpret_cast<uintptr_t>(&random);
    const size_t slash = target.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%0*llx", int(kRandomDigits),
                  static_cast<unsigned long long>(random));
    return target.substr(0, nameStart) + "." + target.substr(nameStart) + suffix;
}

// The temporaries made and not yet renamed or removed, so that a process ending at a deadline can
// remove them. A temporary's creation, its rename and its removal each happen under the lock, so
// DiscardUnfinishedFiles sees every temporary either still there or already gone.
std::mutex pendingMutex;
std::set<std::string>& Pending() {
    static auto* pending = new std::set<std::string>; // never destroyed: used until the very end
    return *pending;
}

// Returns false in every case, so callers can report and return in one statement; a null error
// drops the text.
bool Fail(std::string* error, const std::string& target, const std::string& reason) {
    if (error) *error = target + ": cannot be written (" + reason + ")";
    return false;
}

} // namespace

bool IsReplacementTemporaryOf(const std::string& target, const std::string& name) {
    const std::string prefix = "." + BaseName(target) + ".";
    if (name.size() != prefix.size() + kRandomDigits || !name.starts_with(prefix)) return false;
    return name.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
}

// lstat looks at a symbolic link itself, and rename replaces the link, not the file it points to.
// The reason is written only on refusal.
bool TargetIsReplaceable(const std::string& path, std::string* reason) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return true; // nothing there (or the folder says why)
    if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) return true;
    if (reason) *reason = Describe(info.st_mode);
    return false;
}

ReplacementFile::~ReplacementFile() {
    Discard();
}

bool ReplacementFile::Create(const std::string& target, std::string* error) {
    Discard();
    std::string reason;
    if (target.empty() || target.back() == '/') return Fail(error, target, "not a file name");
    if (!TargetIsReplaceable(target, &reason)) return Fail(error, target, "it " + reason);
    constexpr int kAttempts = 16; // a name taken (planted, even) is simply passed over
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string temporary = TemporaryName(target);
        std::lock_guard lock(pendingMutex);
        const int descriptor =
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            Pending().insert(temporary);
            target_ = target;
            temporary_ = std::move(temporary);
            descriptor_ = descriptor;
            return true;
        }
        if (errno != EEXIST) return Fail(error, target, std::strerror(errno));
    }
    return Fail(error, target, "no free temporary name beside it");
}

// The stream owns a duplicate, so the caller can fclose it and Commit still has descriptor_ to
// sync. Buffered data must be flushed or the stream closed before Commit.
FILE* ReplacementFile::OpenStream(std::string* error) {
    const int duplicate = descriptor_ >= 0 ? dup(descriptor_) : -1;
    FILE* stream = duplicate >= 0 ? fdopen(duplicate, "wb") : nullptr;
    if (stream) return stream;
    // Reported before the close, which could change errno.
    Fail(error, target_, std::strerror(errno));
    if (duplicate >= 0) close(duplicate);
    return nullptr;
}

bool ReplacementFile::Commit(std::string* error, Sync sync) {
    if (descriptor_ < 0) return Fail(error, target_, "nothing was written");
    // Some file systems report a full disk only here or at the close, before the name changes.
    const bool synced = sync == Sync::FileSystem || fsync(descriptor_) == 0;
    const int syncError = errno;
    const bool closed = close(descriptor_) == 0;
    const int closeError = errno;
    descriptor_ = -1;
    std::string reason;
    if (!synced || !closed) {
        Discard();
        return Fail(error, target_, std::strerror(synced ? closeError : syncError));
    }
    if (!TargetIsReplaceable(target_, &reason)) {
        Discard();
        return Fail(error, target_, "it " + reason);
    }
    std::unique_lock lock(pendingMutex);
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int renameError = errno;
        lock.unlock();
        Discard();
        return Fail(error, target_, std::strerror(renameError));
    }
    Pending().erase(temporary_);
    temporary_.clear();
    return true;
}

void ReplacementFile::Discard() {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
    if (!temporary_.empty()) {
        std::lock_guard lock(pendingMutex);
        unlink(temporary_.c_str());
        Pending().erase(temporary_);
    }
    temporary_.clear();
}

void DiscardUnfinishedFiles() {
    pendingMutex.lock(); // never unlocked: the process ends holding it
    for (const std::string& temporary : Pending())
        unlink(temporary.c_str());
    Pending().clear();
}

} // namespace somnara::platform
