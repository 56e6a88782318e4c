// Entry points of the colour-fade family that its modules plug into the framework.
#pragma once

#include "os2/all.h"

namespace somnara::fade {

void ApplyFadeDefaults(BYTE* record);
void FadeRenderThread(void*);
MRESULT APIENTRY FadeSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
extern const MODULERESOURCES kFadeResources;

} // namespace somnara::fade
