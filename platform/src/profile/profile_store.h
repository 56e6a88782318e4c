// Internal: the profile file on SQLite. One table `profile (app, key, value)`; every read opens
// the file for that read alone and every write is one transaction, so a second process or a crash
// never sees half a value. A file that is not a profile database is never written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "somnara/profile.h"

namespace somnara::platform::profile {

enum class ReadOutcome { Found, NotFound, Failed };

ReadOutcome ReadValue(const std::string& path, const std::string& application,
                      const std::string& key, std::vector<uint8_t>& value);

// Stores value under (application, key); a null value deletes the key, and a null key as well
// deletes every key of the application. createFolder: make the file's folder first if needed.
bool WriteValue(const std::string& path, const std::string& application, const char* key,
                const uint8_t* value, uint32_t length, bool createFolder);

} // namespace somnara::platform::profile
