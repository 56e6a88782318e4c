// Checking the profiles the modules will use, before any module is loaded.
#include "profile_check.h"

#include <cstdio>

#include "host_session.h"
#include "somnara/profile.h"

namespace somnara::host {

namespace {

bool OpensAsProfile(const std::string& path) {
    const HINI ini = PrfOpenProfile(StartSession().anchorBlock, path.c_str());
    if (ini == 0) return false;
    PrfCloseProfile(ini);
    return true;
}

const char* Reason(platform::ProfileFileState state) {
    using platform::ProfileFileState;
    switch (state) {
    case ProfileFileState::NotAProfile:
        return "is not a profile database";
    case ProfileFileState::Unusable:
        return "cannot be read or created";
    default:
        return "cannot be opened as a profile";
    }
}

} // namespace

std::string ProfileInUse(const HostOptions& options) {
    if (!options.profilePath.empty() && OpensAsProfile(options.profilePath))
        return options.profilePath;
    return platform::UserProfilePath();
}

void WarnAboutUnusableProfiles(const HostOptions& options) {
    const std::string userProfile = platform::UserProfilePath();
    if (!options.profilePath.empty() && !OpensAsProfile(options.profilePath)) {
        std::fprintf(stderr, "somnara: warning: --profile %s %s; using the user profile %s\n",
                     options.profilePath.c_str(),
                     Reason(platform::InspectProfileFile(options.profilePath)),
                     userProfile.c_str());
    }
    const platform::ProfileFileState state = platform::InspectProfileFile(userProfile);
    if (state == platform::ProfileFileState::NotAProfile) {
        std::fprintf(stderr,
                     "somnara: warning: the user profile %s is not a profile database; settings "
                     "will not be kept (set SOMNARA_USER_PROFILE to another file)\n",
                     userProfile.c_str());
    }
}

} // namespace somnara::host
