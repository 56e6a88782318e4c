// The blobs module resources: string table and dialog templates.
#include "blobs.h"
#include "family.h"
#include "framework/dialog_template.h"
#include "settings_table.h"

namespace somnara::blobs {

namespace {

// Holds the module's strings and both dialogs as constant tables. Each control list is wrapped in
// a template, the templates are collected by pointer, and strings and dialogs are bundled into the
// one object the module definition points to. Captions and the slider range that the settings
// table also uses are taken from there, so dialog and option list cannot drift apart.
const STRINGRES kStrings[] = {
    {1, "Blobs (DIVE)"},
};

using namespace framework::dlg;

// Presentation Manager measures y upwards from the bottom edge, so the button row at y 7 is the
// lowest and the enabled box at 146 the highest. The preview, 128 x 11 at (24, 56), sits inside
// its 136 x 15 frame at (20, 54), leaving 4 units at the sides and 2 above and below.
const DLGCONTROL kSetupControls[] = {
    Frame(kBlobsSetupDialog, "Setup", 18, -41, 180, 165),
    CheckBox(kBlobsEnabled, "~Module enabled", 9, 146, 142, 10, WS_GROUP),
    Text(kSpeedText, 13, 129, 55, 10, DT_LEFT, 0, kNoId, WS_GROUP),
    Slider(kBlobsSpeed, 16, 102, 143, 24, SLS_SNAPTOINCREMENT, kSpeedRange.Positions()),
    GroupBox("Color mix", 13, 50, 151, 42, WS_GROUP),
    CheckBox(kBlobsMixRed, kMixRedText, 23, 73, 34, 10),
    CheckBox(kBlobsMixGreen, kMixGreenText, 69, 73, 40, 10),
    CheckBox(kBlobsMixBlue, kMixBlueText, 120, 73, 36, 10),
    FilledRect(kBlobsPreview, 24, 56, 128, 11),
    FrameRect(20, 54, 136, 15),
    CheckBox(kBlobsFramedWindow, kFramedWindowText, 16, 32, 149, 10, WS_GROUP),
    DefaultButton(kBlobsOk, "~OK", 13, 7, 43, 14, WS_GROUP),
    PushButton(kBlobsCancel, "Cancel", 65, 7, 41, 14),
    PushButton(kBlobsAbout, "~About", 127, 7, 40, 14),
};

const DLGCONTROL kAboutControls[] = {
    Frame(kBlobsAboutDialog, "About", 52, 27, 234, 89),
    DefaultButton(DID_OK, "OK", 97, 5, 40, 14),
    Text("Blobs", 0, 78, 233, 8, DT_CENTER | DT_VCENTER),
    Text("Somnara module", 0, 68, 233, 10, DT_CENTER | DT_VCENTER),
    Text("by the Somnara developers", 0, 59, 231, 9, DT_CENTER | DT_VCENTER),
    Text("Based on DOS source code from", 0, 40, 232, 10, DT_CENTER | DT_VCENTER),
    Text("a demo programmer's merging-blobs effect", 0, 30, 234, 10, DT_CENTER | DT_VCENTER),
};

const DLGTEMPLATE kSetupTemplate = Template(kBlobsSetupDialog, kSetupControls);
const DLGTEMPLATE kAboutTemplate = Template(kBlobsAboutDialog, kAboutControls);

const DLGTEMPLATE* const kDialogs[] = {&kSetupTemplate, &kAboutTemplate};

} // namespace

const MODULERESOURCES kBlobsResources = framework::dlg::Resources(kStrings, kDialogs);

} // namespace somnara::blobs
