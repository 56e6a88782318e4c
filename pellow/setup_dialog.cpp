// The stub's setup dialog: a disabled "Module enabled" box that is never ticked, a text saying
// what the stub is for, and OK. Escape closes it with 0.
#include "family.h"
#include "framework/dialogs.h"
#include "framework/module.h"
#include "pellow.h"

namespace somnara::pellow {

MRESULT APIENTRY StubSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        framework::SetSetupCaption(dialog);
        framework::SetCheck(dialog, kStubEnabled, 0);
        return MRFROMLONG(0);
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case kStubEscape:
            WinDismissDlg(dialog, 0);
            break;
        case kStubOk:
            framework::Header().enabled = 0;
            framework::StoreAndClose(dialog);
            break;
        default:
            break;
        }
        return MRFROMLONG(0);
    default:
        return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

} // namespace somnara::pellow
