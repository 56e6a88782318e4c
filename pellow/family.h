// Entry points of the always-disabled stub module.
#pragma once

#include "os2/all.h"

namespace somnara::pellow {

void StubBeginSaving();
void StubEndSaving();
MRESULT APIENTRY StubSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
extern const MODULERESOURCES kStubResources; // string 1 "Zzzz Velvane stub (DIVE)"

} // namespace somnara::pellow
