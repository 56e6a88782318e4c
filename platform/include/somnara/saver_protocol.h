// What a host and a module agree on: the symbols a host looks up in a module file, the requests
// it sends through SAVER_PROC, the setup dialog's template id, the notice a module posts after its
// render thread crashed and the most visible rectangles a blitter is set up with.
#pragma once

#include "os2/types.h"

namespace somnara::protocol {

// ---- Symbols every module exports with C linkage ----

inline constexpr const char* kSaverProcSymbol = "SAVER_PROC";
inline constexpr const char* kVersionSymbol = "MODULESOURCE_VERSION"; // two little-endian words
inline constexpr const char* kDescriptionSymbol = "MODULE_DESCRIPTION";
inline constexpr const char* kSettingsSymbol = "SAVER_SETTINGS"; // a SomSettingsTable

// SAVER_PROC(request, anchor block, owner window, application name, argument).
using SaverProc = intptr_t(APIENTRY*)(ULONG request, HAB anchorBlock, HWND ownerWindow,
                                      const char* applicationName, void* argument);

// ---- Requests, with what the argument points to ----

enum SaverRequest : ULONG {
    kShowSetup = 1,     // none; the result is the setup dialog's
    kBeginSaving = 2,   // the LONG priority flag
    kEndSaving = 3,     // none
    kGetTitle = 4,      // a buffer the title is copied into
    kGetEnabled = 5,    // a uint32_t that receives the enabled flag
    kPutEnabled = 6,    // the uint32_t enabled flag to store
    kSelectProfile = 7, // the private profile's path, or null for the user profile; sent first
};

// The dialog template kShowSetup runs, in the module's resources.
inline constexpr ULONG kSetupDialogId = 100;

// Posted to the owner window after a render thread faulted; mp1 is 1 when the report was
// appended to crash.log, 0 when it could not be written.
inline constexpr ULONG kCrashNotify = 0x100D;

// The most visible rectangles a module asks of its window's region and a blitter draws into.
inline constexpr ULONG kMaxVisibleRects = 50;

} // namespace somnara::protocol
