// The setup dialog template of the plasma and fluid modules.
#include "framework/dialog_template.h"
#include "plasma.h"
#include "settings_table.h"

namespace somnara::plasma {

namespace {

using namespace framework::dlg;

// Dialog coordinates count up from the bottom, so the colour rows at 121, 105, 89 and 73 run
// downwards in steps of 16. The closing group box spans 69 to 144 and so encloses all four. The OK
// button has id 100, the same number as the dialog and not DID_OK, so the command handler must
// test for kPlasmaOk. The button and check box texts come from the settings table, which keeps
// dialog and options worded alike.
const DLGCONTROL kSetupControls[] = {
    Frame(kPlasmaSetupDialog, "Setup", 115, -31, 190, 167),
    CheckBox(kPlasmaEnabled, "~Module enabled", 9, 149, 91, 10, WS_GROUP),
    PushButton(kPlasmaResolution, kResolutionText, 107, 147, 72, 14),
    PushButton(kPlasmaColor1, kColorTexts[0], 13, 121, 77, 14),
    FilledRect(kPlasmaSample1, 106, 124, 64, 8, WS_GROUP),
    GroupBox(nullptr, 102, 121, 73, 18),
    PushButton(kPlasmaColor2, kColorTexts[1], 13, 105, 77, 14),
    FilledRect(kPlasmaSample2, 106, 108, 64, 8, WS_GROUP),
    GroupBox(nullptr, 102, 105, 73, 18),
    PushButton(kPlasmaColor3, kColorTexts[2], 13, 89, 77, 14),
    FilledRect(kPlasmaSample3, 106, 92, 64, 8, WS_GROUP),
    GroupBox(nullptr, 102, 89, 73, 18),
    PushButton(kPlasmaColor4, kColorTexts[3], 13, 73, 77, 14),
    FilledRect(kPlasmaSample4, 106, 76, 64, 8, WS_GROUP),
    GroupBox(nullptr, 102, 73, 73, 18),
    CheckBox(kPlasmaLowerCpuLoad, kLowerCpuLoadText, 13, 48, 136, 10),
    CheckBox(kPlasmaFramedWindow, kFramedWindowText, 13, 32, 136, 10),
    DefaultButton(kPlasmaOk, "~OK", 16, 6, 43, 14),
    PushButton(kPlasmaCancel, "Cancel", 68, 6, 41, 14),
    PushButton(kPlasmaAbout, "~About", 130, 6, 40, 14),
    GroupBox("Color fade:", 9, 69, 171, 75, WS_GROUP),
};

} // namespace

// The extern declaration in plasma.h makes this const visible to other source files, where the
// resource table takes its address.
const DLGTEMPLATE kPlasmaSetupTemplate = Template(kPlasmaSetupDialog, kSetupControls);

} // namespace somnara::plasma
