// The fade module resources: string table and dialog templates.
#include "fade.h"
#include "family.h"
#include "framework/dialog_template.h"
#include "framework/dialogs.h"
#include "settings_table.h"

namespace somnara::fade {

namespace {

// Builds the module's resources in layers, as constant data. Control arrays are wrapped into
// dialog templates, the templates' addresses are gathered in one table, and that table joins the
// strings in kFadeResources, which the module definition points to. A new dialog therefore needs
// its controls, its template and its entry in the table.
const STRINGRES kStrings[] = {
    {1, "Tarsel (DIVE)"},
    {2, "Feltrix (DIVE)"},
    {3, "Ambrel (DIVE)"},
    {4, "Dastrel (DIVE)"},
};

using namespace framework::dlg;

const DLGCONTROL kSetupControls[] = {
    Frame(kFadeSetupDialog, "Setup", 121, -67, 190, 223),
    CheckBox(kFadeEnabled, "~Module enabled", 9, 205, 91, 10, WS_GROUP),
    PushButton(kFadeResolution, kResolutionText, 107, 203, 72, 14),
    GroupBox("Color fade:", 9, 140, 171, 60, WS_GROUP),
    PushButton(kFadeFirstColor, kFirstColorText, 13, 177, 77, 14),
    FilledRect(kFadeFirstSample, 106, 180, 64, 8),
    GroupBox(nullptr, 102, 177, 73, 18),
    PushButton(kFadeMiddleColor, kMiddleColorText, 13, 161, 77, 14),
    FilledRect(kFadeMiddleSample, 106, 164, 64, 8),
    GroupBox(nullptr, 102, 161, 73, 18),
    PushButton(kFadeFinalColor, kFinalColorText, 13, 145, 77, 14),
    FilledRect(kFadeFinalSample, 106, 148, 64, 8),
    GroupBox(nullptr, 102, 145, 73, 18),
    Text(kFadeLengthText, 13, 128, 162, 8, DT_LEFT, 0, kNoId, WS_GROUP),
    Slider(kFadeLengthSlider, 13, 112, 162, 14, SLS_SNAPTOINCREMENT, kSliderRange.Positions(), 0,
           10),
    Text(kMiddlePositionText, 13, 99, 162, 8, DT_LEFT, 0, kNoId, WS_GROUP),
    Slider(kFadeMiddleSlider, 13, 83, 162, 14, SLS_SNAPTOINCREMENT, kSliderRange.Positions(), 0,
           10),
    Text(kPointCountText, 13, 59, 81, 14, DT_LEFT | DT_VCENTER, 0, kNoId, WS_GROUP),
    EntryField(kFadePointCount, 102, 62, 57, 8, ES_MARGIN | ES_AUTOSCROLL),
    CheckBox(kFadeLowerCpuLoad, kLowerCpuLoadText, 14, 43, 136, 10, WS_GROUP),
    CheckBox(kFadeFramedWindow, kFramedWindowText, 13, 30, 136, 10),
    DefaultButton(kFadeOk, "~OK", 16, 8, 43, 14, WS_GROUP),
    PushButton(kFadeCancel, "Cancel", 68, 8, 41, 14),
    PushButton(kFadeAbout, "~About", 130, 8, 40, 14),
};

const DLGCONTROL kAboutControls[] = {
    Frame(kFadeAboutDialog, "About", 52, 46, 154, 70),
    DefaultButton(DID_OK, "OK", 57, 6, 40, 14),
    Text("???", 0, 59, 154, 8, DT_CENTER | DT_VCENTER, 0, kFadeAboutTitle),
    Text("Somnara module", 0, 49, 154, 10, DT_CENTER | DT_VCENTER),
    Text("by the Somnara developers", 0, 40, 154, 9, DT_CENTER | DT_VCENTER),
    Text("Color-fade point trails", 0, 28, 154, 9, DT_CENTER | DT_VCENTER),
};

// The id repeats the one in the array's Frame entry; change both together.
const DLGTEMPLATE kSetupTemplate = Template(kFadeSetupDialog, kSetupControls);
const DLGTEMPLATE kAboutTemplate = Template(kFadeAboutDialog, kAboutControls);

// The framework's colour and resolution dialogs are listed beside the fade's own two. The table
// holds addresses, not copies.
const DLGTEMPLATE* const kDialogs[] = {
    &kSetupTemplate,
    &kAboutTemplate,
    &framework::kColorDialogTemplate,
    &framework::kResolutionDialogTemplate,
};

} // namespace

const MODULERESOURCES kFadeResources = framework::dlg::Resources(kStrings, kDialogs);

} // namespace somnara::fade
