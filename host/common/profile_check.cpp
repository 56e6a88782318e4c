// Checking the profiles the modules will use, before any module is loaded.
#include "profile_check.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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

bool Writable(const std::string& path) {
    // AT_EACCESS tests with the effective user and group, the ones that opening a file uses; plain
    // access() would test the real ones.
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// SQLite writes its journal beside the profile, so the folder must take new files.
std::string Folder(const std::string& path) {
    std::error_code error;
    // Made absolute first, because a bare name such as my.db has an empty parent path; this way it
    // yields the current folder.
    const std::filesystem::path parent = std::filesystem::absolute(path, error).parent_path();
    return error ? std::string() : parent.string();
}

// Why path cannot serve as a private profile, or empty when it can.
std::string Unusable(const std::string& path, platform::ProfileFileState state) {
    using platform::ProfileFileState;
    struct stat info;
    // stat follows symbolic links, so a link to a regular file passes as one.
    const bool exists = stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return "is a folder, not a profile file";
    if (exists && !S_ISREG(info.st_mode)) return "is not a regular file";
    switch (state) {
    case ProfileFileState::NotAProfile:
        return "is not a profile database";
    case ProfileFileState::Unusable:
        return exists ? "cannot be read" : "cannot be created: its folder does not exist";
    // Locked never arrives here, since CheckProfiles throws for it before asking for a reason.
    default:
        break;
    }
    const std::string folder = Folder(path);
    if (folder.empty() || !Writable(folder))
        return "is in a folder that cannot be written (" + folder + ")";
    // A file that does not exist yet needs only the writable folder tested above.
    if (exists && !Writable(path)) return "cannot be written";
    return "";
}

} // namespace

std::string ProfileInUse(const HostOptions& options) {
    return options.profilePath.empty() ? platform::UserProfilePath() : options.profilePath;
}

void CheckProfiles(const HostOptions& options) {
    const std::string path = ProfileInUse(options);
    const platform::ProfileFileState state = platform::InspectProfileFile(path);
    if (state == platform::ProfileFileState::Locked)
        throw HostError(kRunFailure, "profile " + path + " stayed locked by another process for " +
                                         std::to_string(platform::kProfileLockWaitMs / 1000) +
                                         " s; try again when that process is done with it");
    if (!options.profilePath.empty()) {
        if (const std::string reason = Unusable(path, state); !reason.empty())
            throw HostError(kBadInput, "--profile " + path + ": " + reason +
                                           "; name a profile database or a new file");
    } else if (state == platform::ProfileFileState::NotAProfile) {
        std::fprintf(stderr,
                     "somnara: warning: the user profile %s is not a profile database; settings "
                     "will not be kept (set SOMNARA_USER_PROFILE to another file)\n",
                     path.c_str());
    }
}

} // namespace somnara::host
