// Reading, validating, defaulting and writing the module's settings record in its profile.
#include <cstring>

#include "framework/module.h"

namespace somnara::framework {

namespace {

// The private profile when one is named and can be opened, else the user profile. Chosen anew
// for every read and write; nothing stays open between them.
class ChosenProfile {
  public:
    ChosenProfile() {
        const ModuleState& state = State();
        if (state.profileFileName[0] != '\0')
            opened_ = PrfOpenProfile(state.anchorBlock, state.profileFileName);
    }
    ~ChosenProfile() {
        if (opened_ != 0) PrfCloseProfile(opened_);
    }
    ChosenProfile(const ChosenProfile&) = delete;
    ChosenProfile& operator=(const ChosenProfile&) = delete;
    HINI handle() const { return opened_ != 0 ? opened_ : HINI_USERPROFILE; }

  private:
    HINI opened_ = 0;
};

bool StoredRecordIsValid(ULONG delivered) {
    const SettingsHeader& header = Header();
    return delivered == kModule.recordLength && header.version == kSettingsVersion &&
           std::strncmp(header.storedTitle, State().title, sizeof header.storedTitle) == 0;
}

// Field by field: padding keeps whatever the read left there.
void ApplyDefaults() {
    SettingsHeader& header = Header();
    header.version = kSettingsVersion;
    header.enabled = kModule.alwaysDisabled ? 0 : 1;
    if (kModule.applyDefaults) kModule.applyDefaults(State().settings);
    const char* title = State().title;
    std::memset(header.storedTitle, 0, sizeof header.storedTitle);
    std::memcpy(header.storedTitle, title, strnlen(title, sizeof header.storedTitle - 1));
}

} // namespace

// Without a title there is no key: nothing is read or written under an empty name.
ULONG ReadSettings() {
    ModuleState& state = State();
    if (state.title[0] == '\0') return 0;
    ChosenProfile profile;
    ULONG length = kModule.recordLength;
    const BOOL ok = PrfQueryProfileData(profile.handle(), state.applicationName, state.title,
                                        state.settings, &length);
    return ok ? length : 0;
}

BOOL WriteSettings() {
    ModuleState& state = State();
    if (state.title[0] == '\0') return FALSE;
    ChosenProfile profile;
    return PrfWriteProfileData(profile.handle(), state.applicationName, state.title, state.settings,
                               kModule.recordLength);
}

void LoadAndValidateSettings() {
    const ULONG delivered = ReadSettings();
    if (kModule.alwaysDisabled) Header().enabled = 0;
    if (StoredRecordIsValid(delivered)) return; // used as read, field values unchecked
    ApplyDefaults();
    WriteSettings();
}

} // namespace somnara::framework
