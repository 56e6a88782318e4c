// The About box of the modules whose template leaves the title line to be filled in.
#include "framework/dialogs.h"
#include "framework/module.h"

namespace somnara::framework {

namespace {
constexpr ULONG kTitleLineId = 201;
} // namespace

MRESULT APIENTRY AboutDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        WinSetDlgItemText(dialog, kTitleLineId, State().title);
        return MRFROMLONG(0);
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

} // namespace somnara::framework
