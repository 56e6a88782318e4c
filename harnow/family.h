// Entry points of the IFS module that its module plugs into the framework.
#pragma once

#include "os2/all.h"

namespace somnara::harnow {

void ApplyIfsDefaults(BYTE* record);
void IfsRenderThread(void*);
MRESULT APIENTRY IfsSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
extern const MODULERESOURCES kIfsResources;

} // namespace somnara::harnow
