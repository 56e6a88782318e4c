// The stub's setup dialog (to be filled by the dialog work).
#include "family.h"

namespace somnara::pellow {

MRESULT APIENTRY StubSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

} // namespace somnara::pellow
