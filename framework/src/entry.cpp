// The host's entry point: the request dispatcher, the title and settings loaded once per process,
// and the version word the host may read.
#include <cstring>

#include "framework/module.h"
#include "framework/saving.h"
#include "somnara/saver_protocol.h"

// Two little-endian words, 6 then 2. Read by hosts, never by the module.
SOM_API const unsigned char MODULESOURCE_VERSION[4] = {0x06, 0x00, 0x02, 0x00};

namespace somnara::framework {

namespace {

using namespace protocol;

intptr_t RunSetupDialog() {
    ModuleState& state = State();
    return WinDlgBox(HWND_DESKTOP, state.ownerWindow, kModule.setupDialogProc, state.moduleHandle,
                     kSetupDialogId, const_cast<char*>(state.applicationName));
}

intptr_t StartSaving(const void* argument) {
    State().priorityFlag = argument ? *static_cast<const LONG*>(argument) : 0;
    if (kModule.beginSaving)
        kModule.beginSaving();
    else
        BeginSaving();
    return 0;
}

intptr_t StopSaving() {
    if (kModule.endSaving)
        kModule.endSaving();
    else
        EndSaving();
    return 0;
}

intptr_t CopyTitle(void* buffer) {
    if (buffer) {
        const char* title = State().title;
        std::memcpy(buffer, title, strnlen(title, sizeof State().title - 1) + 1);
    }
    return reinterpret_cast<intptr_t>(buffer);
}

intptr_t ReportEnabled(void* flag) {
    const uint32_t enabled = kModule.alwaysDisabled ? 0 : Header().enabled;
    if (flag) *static_cast<uint32_t*>(flag) = enabled;
    return enabled;
}

intptr_t StoreEnabled(const void* flag) {
    if (kModule.alwaysDisabled)
        Header().enabled = 0;
    else if (flag)
        Header().enabled = *static_cast<const uint32_t*>(flag);
    else
        return 0;
    return WriteSettings();
}

// A path that does not fit is not cut short (that would name another file): the user profile is
// used instead, as for a path that cannot be opened.
intptr_t ChooseProfile(const char* path) {
    char* name = State().profileFileName;
    const size_t capacity = sizeof State().profileFileName;
    if (path == nullptr || strnlen(path, capacity) == capacity)
        name[0] = '\0';
    else
        std::memcpy(name, path, std::strlen(path) + 1);
    return 0;
}

intptr_t Dispatch(ULONG request, HAB anchorBlock, HWND ownerWindow, const char* applicationName,
                  void* argument) {
    ModuleState& state = State();
    state.anchorBlock = anchorBlock;
    state.ownerWindow = ownerWindow;
    state.applicationName = applicationName;
    if (request != kSelectProfile) EnsureLoaded();
    switch (request) {
    case kShowSetup:
        return RunSetupDialog();
    case kBeginSaving:
        return StartSaving(argument);
    case kEndSaving:
        return StopSaving();
    case kGetTitle:
        return CopyTitle(argument);
    case kGetEnabled:
        return ReportEnabled(argument);
    case kPutEnabled:
        return StoreEnabled(argument);
    case kSelectProfile:
        return ChooseProfile(static_cast<const char*>(argument));
    default:
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return 0;
    }
}

} // namespace

void EnsureLoaded() {
    ModuleState& state = State();
    if (state.settingsLoaded) return;
    if (WinLoadString(state.anchorBlock, state.moduleHandle, kModule.titleStringId,
                      sizeof state.title, state.title) == 0) {
        state.title[0] = '\0'; // tried again on the next request
        return;
    }
    LoadAndValidateSettings();
    state.settingsLoaded = 1;
}

} // namespace somnara::framework

SOM_API intptr_t APIENTRY SAVER_PROC(ULONG request, HAB anchorBlock, HWND ownerWindow,
                                     const char* applicationName, void* argument) {
    return somnara::framework::Dispatch(request, anchorBlock, ownerWindow, applicationName,
                                        argument);
}
