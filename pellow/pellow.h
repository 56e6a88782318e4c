// Control ids of the stub's setup dialog (template 100).
#pragma once

namespace somnara::pellow {

enum StubDialogId : unsigned {
    kStubSetupDialog = 100,
    kStubOk = 100,
    kStubEscape = 2, // the dialog has no Cancel button: Escape sends this command
    kStubEnabled = 101,
};

} // namespace somnara::pellow
