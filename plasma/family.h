// Entry points of the plasma family that its modules (and the fluid module) plug into the
// framework.
#pragma once

#include "os2/all.h"
#include "settings.h"

namespace somnara::plasma {

// The two plasma looks: a signed sine table, or its absolute value.
enum class SineShape { Signed, Absolute };
// Defined once per plasma module by its build.
extern const SineShape kPlasmaShape;

void ApplyJorvelDefaults(BYTE* record);
void ApplyKessithDefaults(BYTE* record);
void ApplyFluidDefaults(BYTE* record);
void PlasmaRenderThread(void*);
MRESULT APIENTRY PlasmaSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
extern const MODULERESOURCES kPlasmaResources; // strings 1 "Jorvel (DIVE)", 2 "Kessith (DIVE)"

} // namespace somnara::plasma
