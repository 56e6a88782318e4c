// The harnow module resources: string table and dialog templates.
#include "family.h"
#include "framework/dialog_template.h"
#include "framework/dialogs.h"
#include "harnow.h"
#include "settings_table.h"

namespace somnara::harnow {

namespace {

// Holds the constant data behind the module's dialogs and hands it over as one object. The control
// arrays become templates, the template addresses go into a list with one of the framework's own,
// and that list and the strings are wrapped as the resources the module definition points to.
// Captions that are also option texts come from the settings table, so dialog and options read
// alike.
const STRINGRES kStrings[] = {
    {1, "Harnow (DIVE)"},
};

using namespace framework::dlg;

// Positions count from the lower left corner, so the button row at y = 5 is the bottom one and the
// enable box at y = 149 the top one. The delay caption has an id of its own, unlike the point
// count's, because the dialog procedure enables and disables it together with its entry field.
const DLGCONTROL kSetupControls[] = {
    Frame(kIfsSetupDialog, "Setup", 42, 17, 180, 168),
    CheckBox(kIfsEnabled, "~Module enabled", 9, 149, 134, 10, WS_GROUP),
    PushButton(kIfsResolution, kResolutionText, 13, 124, 92, 14),
    Text(kPointCountText, 13, 99, 81, 14, DT_LEFT | DT_VCENTER, 0, kNoId, WS_GROUP),
    EntryField(kIfsPointCount, 102, 103, 57, 8, ES_MARGIN | ES_AUTOSCROLL),
    CheckBox(kIfsSkipFrames, kSkipFramesText, 13, 78, 136, 10, WS_GROUP),
    CheckBox(kIfsHiResTimer, kHiResTimerText, 13, 63, 136, 10),
    Text(kFrameDelayText, 13, 49, 91, 8, DT_LEFT, 0, kIfsDelayLabel),
    EntryField(kIfsFrameDelay, 116, 49, 28, 10, ES_MARGIN | ES_AUTOSCROLL | ES_CENTER),
    CheckBox(kIfsFramedWindow, kFramedWindowText, 13, 31, 136, 10, WS_GROUP),
    DefaultButton(kIfsOk, "~OK", 10, 5, 43, 14, WS_GROUP),
    PushButton(kIfsCancel, "Cancel", 62, 5, 41, 14),
    PushButton(kIfsAbout, "~About", 124, 5, 40, 14),
};

// The title line is fixed: this module's About box runs with the default dialog procedure.
const DLGCONTROL kAboutControls[] = {
    Frame(100, "About", 52, 18, 183, 98),
    DefaultButton(DID_OK, "OK", 71, 5, 40, 14),
    Text("Harnow", 0, 87, 182, 8, DT_CENTER | DT_VCENTER),
    Text("Somnara module", 0, 77, 182, 10, DT_CENTER | DT_VCENTER, 0, 101),
    Text("by the Somnara developers", 0, 68, 182, 9, DT_CENTER | DT_VCENTER, 0, 102),
    Text("Based on sources from:", 0, 49, 182, 10, DT_CENTER | DT_VCENTER, 0, 103),
    Text("a chaos-game plotter of IFS fractals", 0, 39, 182, 10, DT_CENTER | DT_VCENTER, 0, 104),
    Text("a program that morphs affine maps", 0, 29, 182, 10, DT_CENTER | DT_VCENTER, 0, 105),
};

const DLGTEMPLATE kSetupTemplate = Template(kIfsSetupDialog, kSetupControls);
const DLGTEMPLATE kAboutTemplate = Template(kIfsAboutDialog, kAboutControls);

// Holds addresses, so the templates must live as long as the module; at namespace scope they do.
const DLGTEMPLATE* const kDialogs[] = {
    &kSetupTemplate,
    &kAboutTemplate,
    &framework::kResolutionDialogTemplate,
};

} // namespace

const MODULERESOURCES kIfsResources = framework::dlg::Resources(kStrings, kDialogs);

} // namespace somnara::harnow
