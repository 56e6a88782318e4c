// The plasma module resources: string table and dialog templates.
#include "family.h"
#include "framework/dialog_template.h"
#include "framework/dialogs.h"
#include "plasma.h"

namespace somnara::plasma {

namespace {

// The ids are the values kTitleId can take in the module definition. Both builds carry both
// strings, and the id picks the title.
const STRINGRES kStrings[] = {
    {1, "Jorvel (DIVE)"},
    {2, "Kessith (DIVE)"},
};

using namespace framework::dlg;

// The title line (201) is filled in with the module title when the box opens.
const DLGCONTROL kAboutControls[] = {
    Frame(kPlasmaAboutDialog, "About", 52, 7, 154, 109),
    DefaultButton(DID_OK, "OK", 57, 6, 40, 14),
    Text("???", 0, 98, 154, 8, DT_CENTER | DT_VCENTER, 0, kPlasmaAboutTitle),
    Text("Somnara module", 0, 88, 154, 10, DT_CENTER | DT_VCENTER),
    Text("by the Somnara developers", 0, 79, 154, 9, DT_CENTER | DT_VCENTER),
    Text("Plasma of summed sine waves", 0, 67, 154, 9, DT_CENTER | DT_VCENTER),
    Text("Based on the sine-table plasma, a classic effect of demo programmers", 0, 34, 154, 22,
         DT_CENTER | DT_VCENTER | DT_WORDBREAK),
};

// Only the title line has an id of its own among the texts, 201, so that it can be found and
// replaced.
const DLGTEMPLATE kAboutTemplate = Template(kPlasmaAboutDialog, kAboutControls);

// The table holds addresses, so it does not depend on the templates defined in other files having
// been initialised first. The last two belong to the framework and serve the colour and resolution
// sub-dialogs.
const DLGTEMPLATE* const kDialogs[] = {
    &kPlasmaSetupTemplate,
    &kAboutTemplate,
    &framework::kColorDialogTemplate,
    &framework::kResolutionDialogTemplate,
};

} // namespace

const MODULERESOURCES kPlasmaResources = framework::dlg::Resources(kStrings, kDialogs);

} // namespace somnara::plasma
