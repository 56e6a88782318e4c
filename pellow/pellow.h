// Control ids of the stub's setup dialog (template 100).
#pragma once

#include "framework/dialogs.h"

namespace somnara::pellow {

enum StubDialogId : unsigned {
    kStubSetupDialog = protocol::kSetupDialogId,
    kStubOk = framework::kSetupOkButton,
    kStubEscape =
        framework::kSetupCancelButton, // the dialog has no Cancel button: Escape sends this command
    kStubEnabled = 101,
};

} // namespace somnara::pellow
