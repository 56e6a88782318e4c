// The profile functions: handles for private profiles, the user profile, and fixed-length reads.
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "os2/prf.h"
#include "profile_store.h"

namespace somnara::platform::profile {

namespace {

// Open private profiles by handle. A handle remembers the file's absolute path; the file itself
// is opened for each read and write only.
class ProfileHandles {
  public:
    HINI Add(std::string path) {
        std::lock_guard lock(mutex_);
        const HINI handle = next_++;
        paths_.emplace(handle, std::move(path));
        return handle;
    }
    bool Remove(HINI handle) {
        std::lock_guard lock(mutex_);
        return paths_.erase(handle) == 1;
    }
    bool Find(HINI handle, std::string& path) {
        std::lock_guard lock(mutex_);
        const auto found = paths_.find(handle);
        if (found == paths_.end()) return false;
        path = found->second;
        return true;
    }

  private:
    std::mutex mutex_;
    std::map<HINI, std::string> paths_;
    HINI next_ = 0x100; // far from 0 (failure) and HINI_USERPROFILE
};

// Never destroyed, so that a module's profile calls from its destructor at exit still work.
ProfileHandles& Handles() {
    static ProfileHandles* handles = new ProfileHandles;
    return *handles;
}

// The file behind a handle; the user profile's folder may be created, a private one's not.
bool ResolveProfile(HINI ini, std::string& path, bool& isUserProfile) {
    isUserProfile = ini == HINI_USERPROFILE;
    if (isUserProfile) {
        path = UserProfilePath();
        return true;
    }
    return Handles().Find(ini, path);
}

} // namespace

} // namespace somnara::platform::profile

using namespace somnara::platform;

SOM_API HINI APIENTRY PrfOpenProfile(HAB, PCSZ fileName) {
    if (fileName == nullptr || fileName[0] == '\0') return 0;
    switch (InspectProfileFile(fileName)) {
    case ProfileFileState::Missing:
    case ProfileFileState::Empty:
    case ProfileFileState::Profile:
    case ProfileFileState::Locked: // each read and write judges the file again once it is free
        break;
    case ProfileFileState::NotAProfile:
    case ProfileFileState::Unusable:
        return 0;
    }
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
    if (error) return 0;
    return profile::Handles().Add(absolute.string());
}

SOM_API BOOL APIENTRY PrfCloseProfile(HINI ini) {
    return ini != HINI_USERPROFILE && profile::Handles().Remove(ini) ? TRUE : FALSE;
}

// A value is delivered only into a buffer of exactly its length; with no buffer, only its length
// is reported.
SOM_API BOOL APIENTRY PrfQueryProfileData(HINI ini, PCSZ app, PCSZ key, PVOID buffer,
                                          PULONG length) {
    if (app == nullptr || key == nullptr || length == nullptr) return FALSE;
    std::string path;
    bool isUserProfile;
    if (!profile::ResolveProfile(ini, path, isUserProfile)) return FALSE;
    std::vector<uint8_t> value;
    if (profile::ReadValue(path, app, key, value) != profile::ReadOutcome::Found) return FALSE;
    if (buffer == nullptr) {
        *length = static_cast<ULONG>(value.size());
        return TRUE;
    }
    if (value.size() != *length) return FALSE;
    if (!value.empty()) std::memcpy(buffer, value.data(), value.size());
    return TRUE;
}

// A null key deletes every key of the application; a null data pointer deletes the key.
SOM_API BOOL APIENTRY PrfWriteProfileData(HINI ini, PCSZ app, PCSZ key, PVOID data, ULONG length) {
    if (app == nullptr) return FALSE;
    std::string path;
    bool isUserProfile;
    if (!profile::ResolveProfile(ini, path, isUserProfile)) return FALSE;
    const auto* bytes = key != nullptr ? static_cast<const uint8_t*>(data) : nullptr;
    return profile::WriteValue(path, app, key, bytes, length, isUserProfile) ? TRUE : FALSE;
}
