// Host-facing extension of the profile service: where the user profile lives, whether a file can
// serve as a profile, every value a profile holds (for `somnara profile dump`), and profiles that
// live in memory only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "somnara/export.h"

namespace somnara::platform {

// $SOMNARA_USER_PROFILE, else $XDG_CONFIG_HOME/somnara/profile.db, else
// ~/.config/somnara/profile.db.
SOM_EXPORT std::string UserProfilePath();

enum class ProfileFileState {
    Missing,     // no file yet; its folder exists, so the first write creates it
    Empty,       // an empty file or a database without tables: the first write makes it a profile
    Profile,     // a profile database
    NotAProfile, // some other file or database: never written
    Unusable,    // no folder to create it in, a folder in its place, or it cannot be read
    Locked,      // a database another process held locked for the whole wait (kProfileLockWaitMs)
};
// How long one profile call waits for another process's lock before it gives up.
inline constexpr int kProfileLockWaitMs = 2000;
SOM_EXPORT ProfileFileState InspectProfileFile(const std::string& path);

struct ProfileEntry {
    std::string application;
    std::string key;
    std::vector<uint8_t> value;
};

// Every value of the profile at path, ordered by application and key. Returns false (with a
// reason in error) when the file is not a profile database or cannot be read; a missing or empty
// file is a profile without values.
SOM_EXPORT bool ReadProfileEntries(const std::string& path, std::vector<ProfileEntry>& entries,
                                   std::string& error);

// From now on the profile `name` (as PrfOpenProfile takes it) lives in this process's memory
// only: reads and writes never touch a file. It starts as a copy of basePath's values (none when
// basePath is empty, missing or an empty file). Returns false, with the reason in problem
// ("not a profile database"), when basePath cannot be read (locked, not a profile database,
// unreadable); the memory profile then starts empty.
SOM_EXPORT bool KeepProfileInMemory(const std::string& name, const std::string& basePath,
                                    std::string& problem);

} // namespace somnara::platform
