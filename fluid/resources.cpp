// The fluid module resources: string table and dialog templates. The setup dialog is the plasma
// family's; the About box carries the fixed title "Fluid" and runs with the default procedure.
#include "family.h"
#include "fluid.h"
#include "framework/dialog_template.h"
#include "framework/dialogs.h"
#include "plasma/plasma.h"

namespace somnara::fluid {

namespace {

const STRINGRES kStrings[] = {
    {1, "Fluid (DIVE)"},
};

using namespace framework::dlg;

const DLGCONTROL kAboutControls[] = {
    Frame(kFluidAboutDialog, "About", 52, 7, 154, 109),
    DefaultButton(DID_OK, "OK", 57, 6, 40, 14),
    Text("Fluid", 0, 98, 154, 8, DT_CENTER | DT_VCENTER),
    Text("Somnara module", 0, 88, 154, 10, DT_CENTER | DT_VCENTER),
    Text("by the Somnara developers", 0, 79, 154, 9, DT_CENTER | DT_VCENTER),
    Text("Five rotating plane waves", 0, 67, 154, 9, DT_CENTER | DT_VCENTER),
    Text("Based on the interference of rotating plane waves, a classic demo effect", 0, 34, 154, 22,
         DT_CENTER | DT_VCENTER | DT_WORDBREAK),
};

const DLGTEMPLATE kAboutTemplate = Template(kFluidAboutDialog, kAboutControls);

const DLGTEMPLATE* const kDialogs[] = {
    &plasma::kPlasmaSetupTemplate,
    &kAboutTemplate,
    &framework::kColorDialogTemplate,
    &framework::kResolutionDialogTemplate,
};

} // namespace

const MODULERESOURCES kFluidResources = framework::dlg::Resources(kStrings, kDialogs);

} // namespace somnara::fluid
