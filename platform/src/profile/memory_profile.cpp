// Profiles in memory: a copy of a base file's values taken once, then read and written here
// alone, so that a process (a screen-saver program) can use settings without ever creating or
// changing a profile file.
#include "memory_profile.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

namespace somnara::platform::profile {

namespace {

using Values = std::map<std::pair<std::string, std::string>, std::vector<uint8_t>>;

struct MemoryProfiles {
    std::mutex mutex;
    std::map<std::string, Values> byName; // guarded by mutex
};

// Never destroyed: a module's profile calls from its destructor at exit still find it.
MemoryProfiles& Profiles() {
    static auto* profiles = new MemoryProfiles;
    return *profiles;
}

// PrfOpenProfile keeps the absolute form of a name; the memory profile is found by it.
std::string AbsoluteName(const std::string& name) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(name, error);
    return error ? name : absolute.lexically_normal().string();
}

} // namespace

bool IsMemoryProfile(const std::string& path) {
    MemoryProfiles& profiles = Profiles();
    std::lock_guard lock(profiles.mutex);
    return profiles.byName.count(AbsoluteName(path)) != 0;
}

std::optional<ReadOutcome> ReadMemoryValue(const std::string& path, const std::string& application,
                                           const std::string& key, std::vector<uint8_t>& value) {
    MemoryProfiles& profiles = Profiles();
    std::lock_guard lock(profiles.mutex);
    const auto profile = profiles.byName.find(AbsoluteName(path));
    if (profile == profiles.byName.end()) return std::nullopt;
    const auto found = profile->second.find({application, key});
    if (found == profile->second.end()) return ReadOutcome::NotFound;
    value = found->second;
    return ReadOutcome::Found;
}

bool WriteMemoryValue(const std::string& path, const std::string& application, const char* key,
                      const uint8_t* value, uint32_t length) {
    MemoryProfiles& profiles = Profiles();
    std::lock_guard lock(profiles.mutex);
    const auto profile = profiles.byName.find(AbsoluteName(path));
    if (profile == profiles.byName.end()) return false;
    Values& values = profile->second;
    if (key == nullptr) {
        std::erase_if(values, [&](const auto& entry) { return entry.first.first == application; });
    } else if (value == nullptr) {
        values.erase({application, key});
    } else {
        values[{application, key}].assign(value, value + length);
    }
    return true;
}

} // namespace somnara::platform::profile

namespace somnara::platform {

bool KeepProfileInMemory(const std::string& name, const std::string& basePath,
                         std::string& problem) {
    std::vector<ProfileEntry> entries;
    std::string error;
    const bool copied = basePath.empty() || ReadProfileEntries(basePath, entries, error);
    if (!copied) {
        entries.clear();
        problem = error;
    }
    profile::Values values;
    for (ProfileEntry& entry : entries)
        values[{std::move(entry.application), std::move(entry.key)}] = std::move(entry.value);
    profile::MemoryProfiles& profiles = profile::Profiles();
    std::lock_guard lock(profiles.mutex);
    profiles.byName[profile::AbsoluteName(name)] = std::move(values);
    return copied;
}

} // namespace somnara::platform
