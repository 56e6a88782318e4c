// The resolution dialog: the screen's size, half of it, or one of thirteen fixed sizes. It works on
// the live record's resolution block directly: every change of a control is written at once, and
// again when the dialog opens; OK and Cancel only close it.
#include <cstdio>
#include <cstring>

#include "framework/dialog_template.h"
#include "framework/dialogs.h"
#include "framework/settings_table.h"

namespace somnara::framework {

namespace {

enum : ULONG {
    kScreenRadio = 32110,
    kHalfRadio = 32111,
    kCustomRadio = 32112,
    kSizeList = 32113,
    kSelectedText = 32114,
    kOk = 32108,
    kCancel = 32109,
};

using namespace dlg;

// Positions are in dialog units measured from the lower-left corner, so the radio button at y 96
// stands above those at 84 and 72.
const DLGCONTROL kControls[] = {
    Frame(kResolutionDialogId, "Resolution", 38, 8, 177, 115),
    Make(DLGK_GROUPBOX, kNoId, nullptr, 3, 69, 172, 46, WS_GROUP | WS_TABSTOP),
    RadioButton(kScreenRadio, "Use ~screen resolution", 10, 96, 158, 10),
    RadioButton(kHalfRadio, "Use ~half of screen resolution", 10, 84, 158, 10),
    RadioButton(kCustomRadio, "Use ~custom resolution", 10, 72, 158, 10),
    Text("C~ustom resolution:", 10, 48, 88, 9, DT_LEFT | DT_VCENTER, 0, kNoId, WS_GROUP),
    DropDownList(kSizeList, 103, 2, 66, 56),
    Text("Selected:", 10, 30, 49, 10),
    Text("", 67, 30, 102, 10, DT_LEFT, 0, kSelectedText),
    DefaultButton(kOk, "~OK", 81, 6, 40, 14, WS_GROUP),
    PushButton(kCancel, "~Cancel", 131, 6, 40, 14),
};

// Valid only after WM_INITDLG has stored the pointer. The block belongs to the caller of
// RunResolutionDialog; the dialog neither copies nor frees it.
ResolutionBlock* Block(HWND dialog) {
    return static_cast<ResolutionBlock*>(WinQueryWindowPtr(dialog, QWL_USER));
}

bool IsChecked(HWND dialog, ULONG id) {
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, nullptr, nullptr)) != 0;
}

void EnableList(HWND dialog, bool enable) {
    WinEnableWindow(WinWindowFromID(dialog, kSizeList), enable);
}

// Asks the controls for the whole choice instead of tracking what changed, so one routine serves
// both the opening and every later WM_CONTROL. Half of a 1365x768 screen is stored as 682x384, as
// the division drops the remainder.
void ReadControlsIntoBlock(HWND dialog) {
    ResolutionBlock& block = *Block(dialog);
    LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    if (IsChecked(dialog, kScreenRadio)) {
        block.resolutionMode = ScreenResolution;
        block.resolutionWidth = (int16_t)cx;
        block.resolutionHeight = (int16_t)cy;
    } else if (IsChecked(dialog, kHalfRadio)) {
        block.resolutionMode = HalfScreenResolution;
        block.resolutionWidth = (int16_t)(cx / 2);
        block.resolutionHeight = (int16_t)(cy / 2);
    } else if (IsChecked(dialog, kCustomRadio)) {
        block.resolutionMode = CustomResolution;
        // Zero-filled, so a failed query leaves an empty string. Text that matches no table entry
        // changes the mode but keeps the width and height already in the block.
        char text[20] = {};
        WinQueryWindowText(WinWindowFromID(dialog, kSizeList), sizeof text, text);
        for (const ResolutionSize& entry : kResolutionSizes) {
            if (std::strcmp(text, entry.text) == 0) {
                block.resolutionWidth = entry.width;
                block.resolutionHeight = entry.height;
            }
        }
    } else {
        // No radio button is checked while WM_INITDLG is still filling the list. A notification
        // arriving then ends here, so the stored choice survives until SetControlsFromBlock has
        // read it.
        return;
    }
    // Two 16-bit numbers need at most 14 bytes, as in -32768x-32768 with its terminator.
    char selected[24];
    std::snprintf(selected, sizeof selected, "%dx%d", block.resolutionWidth,
                  block.resolutionHeight);
    WinSetDlgItemText(dialog, kSelectedText, selected);
}

void SetControlsFromBlock(HWND dialog) {
    const ResolutionBlock& block = *Block(dialog);
    switch (block.resolutionMode) {
    case ScreenResolution:
        WinSendDlgItemMsg(dialog, kScreenRadio, BM_SETCHECK, MPFROMSHORT(1), nullptr);
        EnableList(dialog, false);
        break;
    case HalfScreenResolution:
        WinSendDlgItemMsg(dialog, kHalfRadio, BM_SETCHECK, MPFROMSHORT(1), nullptr);
        EnableList(dialog, false);
        break;
    case CustomResolution:
        WinSendDlgItemMsg(dialog, kCustomRadio, BM_SETCHECK, MPFROMSHORT(1), nullptr);
        EnableList(dialog, true);
        // A stored custom size that is not in the table selects nothing here: the list keeps the
        // first entry's text from WM_INITDLG, and the read-back below then stores that first size
        // in the block.
        for (const ResolutionSize& entry : kResolutionSizes) {
            if (entry.width == block.resolutionWidth && entry.height == block.resolutionHeight) {
                WinSetWindowText(WinWindowFromID(dialog, kSizeList), entry.text);
                break;
            }
        }
        break;
    }
    // Fills the Selected text and refreshes the stored size. A screen-mode block saved at 800x600
    // and opened on a 1024x768 screen becomes 1024x768 at once.
    ReadControlsIntoBlock(dialog);
}

MRESULT APIENTRY ResolutionDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: {
        auto* block = static_cast<ResolutionBlock*>(PVOIDFROMMP(mp2));
        // Must come before any call that touches the list, since a control may notify the dialog
        // while it is being filled, and the WM_CONTROL branch dereferences this pointer.
        WinSetWindowPtr(dialog, QWL_USER, block);
        // SetControlsFromBlock has no default case, so an unknown mode would leave every radio
        // button unchecked. The test relies on ScreenResolution being the lowest mode and
        // CustomResolution the highest.
        if (block->resolutionMode < ScreenResolution || block->resolutionMode > CustomResolution)
            block->resolutionMode = ScreenResolution;
        HWND list = WinWindowFromID(dialog, kSizeList);
        for (const ResolutionSize& entry : kResolutionSizes)
            WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(entry.text));
        WinSetWindowText(list, kResolutionSizes[0].text);
        SetControlsFromBlock(dialog);
        return MRFROMLONG(0);
    }
    case WM_CONTROL: {
        ULONG id = SHORT1FROMMP(mp1);
        if (id == kScreenRadio || id == kHalfRadio) EnableList(dialog, false);
        if (id == kCustomRadio) EnableList(dialog, true);
        // Runs for every notification from any control, so the notification code in the high half
        // of mp1 is not needed.
        ReadControlsIntoBlock(dialog);
        return MRFROMLONG(0);
    }
    case WM_COMMAND:
        if (CloseOnOkOrCancel(dialog, SHORT1FROMMP(mp1), kOk, kCancel)) return MRFROMLONG(0);
        // Other commands go on to WinDefDlgProc, which dismisses the dialog on WM_COMMAND.
        break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

} // namespace

const DLGTEMPLATE kResolutionDialogTemplate = dlg::Template(kResolutionDialogId, kControls);

// WinDlgBox hands block to WM_INITDLG as mp2 and returns only when the dialog is dismissed, so
// block must be non-null and outlive the call. OK gives 1 and Cancel 0.
ULONG RunResolutionDialog(HMODULE module, HWND parent, HWND owner, ResolutionBlock* block) {
    return WinDlgBox(parent, owner, ResolutionDlgProc, module, kResolutionDialogId, block);
}

} // namespace somnara::framework
