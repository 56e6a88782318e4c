// `somnara reset MODULE`: removes the module's record from the profile in use, so that its
// defaults come back the next time it starts. Nothing else in the profile changes.
#include <cstdio>

#include "commands.h"
#include "host_session.h"
#include "module_loader.h"
#include "printable.h"
#include "profile_check.h"

namespace somnara::host {

void ResetModule(const HostOptions& options, const std::string& moduleName) {
    const HostSession& session = StartSession();
    Module module(moduleName, options, session.anchorBlock, 0);
    const std::string title = module.Title();
    const std::string profile = ProfileInUse(options);
    const bool userProfile = profile != options.profilePath;
    const HINI ini =
        userProfile ? HINI_USERPROFILE : PrfOpenProfile(session.anchorBlock, profile.c_str());
    // A null value deletes the key; its application's other keys stay.
    const BOOL removed =
        ini != 0 && PrfWriteProfileData(ini, kApplicationName, title.c_str(), nullptr, 0);
    if (!userProfile && ini != 0) PrfCloseProfile(ini);
    if (!removed)
        throw HostError(1, "reset: the settings of " + module.name() +
                               " could not be removed from " + Printable(profile));
    std::printf("%s: settings removed from %s; its defaults come back\n", module.name().c_str(),
                Printable(profile).c_str());
}

} // namespace somnara::host
