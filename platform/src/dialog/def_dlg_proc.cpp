// The default dialog procedure: a command ends the dialog with the command's id (so the About
// box's OK ends it with 1 and Escape with DID_CANCEL), the system menu's Close and the frame's
// close box send DID_CANCEL, and the dialog keys move the focus, press buttons and pick mnemonics.
#include "dialog/dialog_internal.h"

SOM_API MRESULT APIENTRY WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    using namespace somnara::platform::dialog;
    switch (msg) {
    case WM_INITDLG:
    case WM_CONTROL:
        return MRFROMLONG(0);
    case WM_COMMAND:
        WinDismissDlg(dialog, SHORT1FROMMP(mp1));
        return MRFROMLONG(0);
    case WM_SYSCOMMAND:
        if (SHORT1FROMMP(mp1) == SC_CLOSE) {
            WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL),
                       MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return MRFROMLONG(0);
        }
        break;
    case WM_CLOSE:
        WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return MRFROMLONG(0);
    case WM_CHAR:
        return MRFROMLONG(HandleDialogKey(dialog, mp1, mp2));
    default:
        break;
    }
    return WinDefWindowProc(dialog, msg, mp1, mp2);
}
