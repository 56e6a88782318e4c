// The setup dialog of the plasma and fluid modules: four colours and the shared check boxes. OK
// has nothing to check; it stores the whole live record, colours and resolution as the
// sub-dialogs left them. The About box's procedure is the module's own (title filled in or fixed).
#include "family.h"
#include "framework/dialogs.h"
#include "framework/module.h"
#include "plasma.h"
#include "settings.h"

namespace somnara::plasma {

namespace {

using namespace framework;

void InitDialog(HWND dialog) {
    PlasmaSettings& record = Settings<PlasmaSettings>();
    SetSetupCaption(dialog);
    SetCheck(dialog, kPlasmaEnabled, record.header.enabled);
    SetSwatch(dialog, kPlasmaSample1, record.color1);
    SetSwatch(dialog, kPlasmaSample2, record.color2);
    SetSwatch(dialog, kPlasmaSample3, record.color3);
    SetSwatch(dialog, kPlasmaSample4, record.color4);
    SetCheck(dialog, kPlasmaLowerCpuLoad, record.lowerCpuLoad);
    SetCheck(dialog, kPlasmaFramedWindow, record.framedWindow);
}

bool Accept(HWND dialog) {
    PlasmaSettings& record = Settings<PlasmaSettings>();
    record.header.enabled = QueryCheck(dialog, kPlasmaEnabled);
    StoreSharedField(record.lowerCpuLoad, QueryCheck(dialog, kPlasmaLowerCpuLoad));
    record.framedWindow = QueryCheck(dialog, kPlasmaFramedWindow);
    return true;
}

void Command(HWND dialog, ULONG id) {
    PlasmaSettings& record = Settings<PlasmaSettings>();
    switch (id) {
    case kPlasmaResolution:
        EditResolution(dialog, record.resolution);
        break;
    case kPlasmaColor1:
        EditColor(dialog, record.color1, kPlasmaSample1);
        break;
    case kPlasmaColor2:
        EditColor(dialog, record.color2, kPlasmaSample2);
        break;
    case kPlasmaColor3:
        EditColor(dialog, record.color3, kPlasmaSample3);
        break;
    case kPlasmaColor4:
        EditColor(dialog, record.color4, kPlasmaSample4);
        break;
    default:
        break;
    }
}

const SetupDialogSteps kSteps = {
    .fill = InitDialog, .accept = Accept, .aboutButton = kPlasmaAbout, .command = Command};

} // namespace

MRESULT APIENTRY PlasmaSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return HandleSetupMessage(dialog, msg, mp1, mp2, kSteps);
}

} // namespace somnara::plasma
