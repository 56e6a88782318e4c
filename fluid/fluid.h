// Dialog ids of the fluid module: its setup dialog is the plasma family's (plasma/plasma.h); its
// About box (template 200) has the title fixed.
#pragma once

namespace somnara::fluid {

enum FluidDialogId : unsigned {
    kFluidAboutDialog = 200,
};

} // namespace somnara::fluid
