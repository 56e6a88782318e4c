// Control ids of the plasma and fluid setup dialog (template 100) and About box (template 200),
// and the setup template the fluid module shares.
#pragma once

#include "framework/dialogs.h"
#include "os2/all.h"

namespace somnara::plasma {

enum PlasmaDialogId : unsigned {
    kPlasmaSetupDialog = protocol::kSetupDialogId,
    kPlasmaOk = framework::kSetupOkButton,
    kPlasmaCancel = framework::kSetupCancelButton,
    kPlasmaEnabled = 101,
    kPlasmaResolution = 102,
    kPlasmaColor1 = 105,
    kPlasmaSample1 = 106,
    kPlasmaColor2 = 107,
    kPlasmaSample2 = 108,
    kPlasmaColor3 = 109,
    kPlasmaSample3 = 110,
    kPlasmaColor4 = 111,
    kPlasmaSample4 = 112,
    kPlasmaAbout = 113,
    kPlasmaFramedWindow = 114,
    kPlasmaLowerCpuLoad = 115,
    kPlasmaAboutDialog = 200,
    kPlasmaAboutTitle = 201,
};

// Template 100, the same in the two plasma modules and the fluid module.
extern const DLGTEMPLATE kPlasmaSetupTemplate;

} // namespace somnara::plasma
