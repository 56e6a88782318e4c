// Where the user profile lives.
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "somnara/profile.h"

namespace somnara::platform {

namespace {

// An unset variable and an empty one both come back as an empty string, so callers test once for
// either.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    // Reached when HOME gives nothing; with no usable account entry either, the path becomes
    // "./.config/somnara/profile.db".
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

} // namespace

std::string UserProfilePath() {
    // Taken as given, even when relative, unlike XDG_CONFIG_HOME.
    if (std::string path = Environment("SOMNARA_USER_PROFILE"); !path.empty()) return path;
    // Relative values of XDG_CONFIG_HOME are invalid and ignored.
    if (std::string config = Environment("XDG_CONFIG_HOME"); !config.empty() && config[0] == '/')
        return config + "/somnara/profile.db";
    return HomeFolder() + "/.config/somnara/profile.db";
}

} // namespace somnara::platform
