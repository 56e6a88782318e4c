// The lorimet module resources: string table and dialog templates.
#include "family.h"
#include "framework/dialog_template.h"
#include "framework/dialogs.h"
#include "lorimet.h"
#include "settings_table.h"

namespace somnara::lorimet {

namespace {

// Builds the module's resources in layers. Control arrays are wrapped into dialog templates, the
// templates are listed by address, and that list joins the string table in one exported block.
// Everything is constant data with static lifetime, so the addresses stored in the upper layers
// stay valid.
const STRINGRES kStrings[] = {
    {1, "Lorimet (DIVE)"},
};

using namespace framework::dlg;

// Positions count from the lower left corner, as in every Presentation Manager dialog: OK at y 4
// sits at the bottom, the enabled box at y 121 near the top. The order of entries is also the tab
// order, and WS_GROUP starts a new group for the arrow keys.
const DLGCONTROL kSetupControls[] = {
    Frame(kLorimetSetupDialog, "Setup", 128, 25, 176, 138),
    CheckBox(kLorimetEnabled, "~Module enabled", 9, 121, 100, 10, WS_GROUP),
    Text(kSpeedText, 13, 104, 55, 10, DT_LEFT, 0, kNoId, WS_GROUP),
    Slider(kLorimetSpeed, 17, 82, 141, 21, SLS_SNAPTOINCREMENT, kSpeedRange.Positions()),
    PushButton(kLorimetColor, kColorText, 24, 52, 48, 14, WS_GROUP),
    FilledRect(kLorimetSample, 89, 55, 64, 8),
    GroupBox(nullptr, 86, 52, 72, 18),
    CheckBox(kLorimetFramedWindow, kFramedWindowText, 14, 30, 149, 10, WS_GROUP),
    DefaultButton(kLorimetOk, "~OK", 13, 4, 43, 14, WS_GROUP),
    PushButton(kLorimetCancel, "Cancel", 65, 4, 41, 14),
    PushButton(kLorimetAbout, "~About", 127, 4, 40, 14),
};

const DLGCONTROL kAboutControls[] = {
    Frame(kLorimetAboutDialog, "About", 52, 27, 234, 89),
    DefaultButton(DID_OK, "OK", 97, 5, 40, 14),
    Text("Lorimet", 0, 78, 233, 8, DT_CENTER | DT_VCENTER),
    Text("Somnara module", 0, 68, 233, 10, DT_CENTER | DT_VCENTER),
    Text("by the Somnara developers", 0, 59, 231, 9, DT_CENTER | DT_VCENTER),
    Text("Based on DOS source code from", 0, 40, 232, 10, DT_CENTER | DT_VCENTER),
    Text("a demo programmer's glowing-line effect", 0, 30, 234, 10, DT_CENTER | DT_VCENTER),
};

const DLGTEMPLATE kSetupTemplate = Template(kLorimetSetupDialog, kSetupControls);
const DLGTEMPLATE kAboutTemplate = Template(kLorimetAboutDialog, kAboutControls);

// The framework's colour template is listed beside the module's own two, for the dialog behind the
// Color button.
const DLGTEMPLATE* const kDialogs[] = {
    &kSetupTemplate,
    &kAboutTemplate,
    &framework::kColorDialogTemplate,
};

} // namespace

const MODULERESOURCES kLorimetResources = framework::dlg::Resources(kStrings, kDialogs);

} // namespace somnara::lorimet
