// The lorimet setup dialog (to be filled by the dialog work).
#include "family.h"

namespace somnara::lorimet {

MRESULT APIENTRY LorimetSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

} // namespace somnara::lorimet
