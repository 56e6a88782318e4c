// Checking the profiles the modules will use, before any module is loaded.
#include "profile_check.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "printable.h"
#include "somnara/profile.h"

namespace somnara::host {

namespace {

// Decides whether the chosen profile can be used and stops the host with an exit status if it
// cannot. CheckProfiles inspects the file once, deals with a lock first, and then treats the two
// sources differently: a named profile must pass every test in Unusable, while a bad user profile
// only earns a warning. Unusable combines the inspected state with its own look at the file and
// folder, and returns the reason as text, where empty means usable.
constexpr int kBadInput = 2;
constexpr int kRunFailure = 1;

// SQLite writes its journal beside the profile, so the folder must take new files.
std::string Folder(const std::string& path) {
    std::error_code error;
    // Made absolute first, because a bare name such as my.db has an empty parent path; this way it
    // yields the current folder.
    const std::filesystem::path parent = std::filesystem::absolute(path, error).parent_path();
    return error ? std::string() : parent.string();
}

// Whether a new file can be made in the folder, tried by making one and removing it again:
// permission bits do not say it (root passes them on a read-only or virtual file system such as
// /proc). Empty when it can, else why not.
std::string FolderRefusal(const std::string& folder) {
    std::string probe = folder + "/.somnara-probe-XXXXXX";
    const int file = mkstemp(probe.data());
    if (file < 0) return std::strerror(errno);
    close(file);
    unlink(probe.c_str());
    return "";
}

// Opening for writing changes nothing in the file, and tells what the permission bits cannot.
bool FileTakesWrites(const std::string& path) {
    const int file = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0) return false;
    close(file);
    return true;
}

// Why path cannot serve as a private profile, or empty when it can.
std::string Unusable(const std::string& path, platform::ProfileFileState state) {
    using platform::ProfileFileState;
    struct stat info;
    const bool exists = stat(path.c_str(), &info) == 0;
    if (!exists && errno == ENAMETOOLONG)
        return "the name is too long (at most " + std::to_string(NAME_MAX) + " bytes a name and " +
               std::to_string(PATH_MAX) + " in all)";
    if (exists && S_ISDIR(info.st_mode)) return "is a folder, not a profile file";
    if (exists && !S_ISREG(info.st_mode)) return "is not a regular file";
    switch (state) {
    case ProfileFileState::NotAProfile:
        return "is not a profile database";
    case ProfileFileState::Unusable:
        return exists ? "cannot be read" : "cannot be created: its folder does not exist";
    default:
        break;
    }
    const std::string folder = Folder(path);
    const std::string refusal = folder.empty() ? "no such folder" : FolderRefusal(folder);
    if (!refusal.empty())
        return "is in a folder that cannot be written (" + Printable(folder) + ": " + refusal + ")";
    if (exists && !FileTakesWrites(path)) return "cannot be written";
    return "";
}

} // namespace

std::string ProfileInUse(const HostOptions& options) {
    return options.profilePath.empty() ? platform::UserProfilePath() : options.profilePath;
}

std::string ProfileDamage(const std::string& path) {
    if (platform::InspectProfileFile(path) != platform::ProfileFileState::Profile) return "";
    std::vector<platform::ProfileEntry> entries;
    std::string error;
    if (platform::ReadProfileEntries(path, entries, error)) return "";
    return "is damaged (" + error + ")";
}

void CheckProfiles(const HostOptions& options) {
    const std::string path = ProfileInUse(options);
    const platform::ProfileFileState state = platform::InspectProfileFile(path);
    if (state == platform::ProfileFileState::Locked)
        throw HostError(kRunFailure, "profile " + Printable(path) +
                                         " stayed locked by another process for " +
                                         std::to_string(platform::kProfileLockWaitMs / 1000) +
                                         " s; try again when that process is done with it");
    if (!options.profilePath.empty()) {
        std::string reason = Unusable(path, state);
        if (reason.empty()) reason = ProfileDamage(path);
        if (!reason.empty())
            throw HostError(kBadInput, "--profile " + Printable(path) + ": " + reason +
                                           "; name a profile database or a new file");
        return;
    }
    if (state == platform::ProfileFileState::NotAProfile) {
        std::fprintf(stderr,
                     "somnara: warning: the user profile %s is not a profile database; settings "
                     "will not be kept (set SOMNARA_USER_PROFILE to another file)\n",
                     Printable(path).c_str());
        return;
    }
    if (const std::string damage = ProfileDamage(path); !damage.empty())
        throw HostError(kBadInput, "the user profile " + Printable(path) + " " + damage +
                                       "; move it away to start again from the defaults");
}

} // namespace somnara::host
