// Entry points of the glowing-line module that its module plugs into the framework.
#pragma once

#include "os2/all.h"

namespace somnara::lorimet {

void ApplyLorimetDefaults(BYTE* record);
void LorimetRenderThread(void*);
MRESULT APIENTRY LorimetSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
extern const MODULERESOURCES kLorimetResources;

} // namespace somnara::lorimet
