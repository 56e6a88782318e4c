// The pellow module resources: string table and its setup dialog.
#include "family.h"
#include "framework/dialog_template.h"
#include "pellow.h"

namespace somnara::pellow {

namespace {

// Wraps one dialog and one string into the resource block that the stub's module definition points
// to.
const STRINGRES kStrings[] = {
    {1, "Zzzz Velvane stub (DIVE)"},
};

using namespace framework::dlg;

// WS_DISABLED keeps the user from ticking the box, which matches StubSetupDlgProc storing 0 on OK.
const DLGCONTROL kSetupControls[] = {
    Frame(kStubSetupDialog, "Setup", 100, 9, 176, 112),
    CheckBox(kStubEnabled, "~Module enabled", 9, 95, 100, 10, WS_GROUP | WS_DISABLED),
    DefaultButton(kStubOk, "~OK", 65, 8, 43, 14),
    Text("Zzz! This is Velvane 6.0 stub DIVE module for workaround Velvane bug with loading "
         "last-listed DIVE module. Always disabled. Do not use with Somnara by Tolvaren.",
         9, 26, 153, 61, DT_LEFT | DT_WORDBREAK, 0, kNoId, WS_GROUP),
};

const DLGTEMPLATE kSetupTemplate = Template(kStubSetupDialog, kSetupControls);

const DLGTEMPLATE* const kDialogs[] = {&kSetupTemplate};

} // namespace

// The extern declaration in family.h gives this const external linkage; without it the name would
// stay local to this file.
const MODULERESOURCES kStubResources = framework::dlg::Resources(kStrings, kDialogs);

} // namespace somnara::pellow
