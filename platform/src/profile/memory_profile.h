// Internal: profiles that live in this process's memory only (KeepProfileInMemory). The file
// store asks here first, so a name kept in memory never reaches the disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "profile_store.h"

namespace somnara::platform::profile {

bool IsMemoryProfile(const std::string& path);
// As ReadValue; nothing when path names no memory profile.
std::optional<ReadOutcome> ReadMemoryValue(const std::string& path, const std::string& application,
                                           const std::string& key, std::vector<uint8_t>& value);
// As WriteValue; false (and nothing done) when path names no memory profile.
bool WriteMemoryValue(const std::string& path, const std::string& application, const char* key,
                      const uint8_t* value, uint32_t length);

} // namespace somnara::platform::profile
