// Entry points of the fluid module; its record and setup dialog are the plasma family's.
#pragma once

#include "os2/all.h"

namespace somnara::fluid {

void FluidRenderThread(void*);
extern const MODULERESOURCES kFluidResources; // string 1 "Fluid (DIVE)"

} // namespace somnara::fluid
