// Internal: what the dialog manager knows about the dialogs that are open, for the default dialog
// procedure, the drawing and the script driver. The controls sit below and reach their dialog
// through the link the manager gives them (controls/control_state.h).
#pragma once

#include <string>
#include <vector>

#include "os2/all.h"

namespace somnara::platform::dialog {

// An open dialog: its frame and its controls in template order.
struct DialogRecord {
    HWND frame = 0;
    HWND owner = 0;
    ULONG templateId = 0;
    bool isMessageBox = false;
    std::string messageText; // a message box's text
    bool dismissed = false;
    ULONG result = 0;
    std::vector<HWND> controls;
    std::vector<ULONG> controlIds;
    HWND mouseCapture = 0;                // the control button 1 went down on
    int clientLeft = 0, clientBottom = 0; // the client area's offset inside the frame (pixels)
    int clientWidth = 0, clientHeight = 0;
};

// The dialog the frame belongs to, or null.
DialogRecord* FindDialog(HWND frame);
// The dialog a control belongs to, or null.
DialogRecord* DialogOfControl(HWND control);
// The topmost modal dialog of the calling thread, or null.
DialogRecord* ActiveDialog();
// The controls of the control's group (WS_GROUP starts a group), the control included.
std::vector<HWND> GroupOf(HWND control);
// The control of the dialog with this id (controls win over the frame of the same id), or 0.
HWND ControlById(const DialogRecord& dialog, ULONG id);

// Builds the dialog from the template and runs it modally (WinDlgBox, WinMessageBox).
ULONG RunDialog(const DLGTEMPLATE& t, HWND parent, HWND owner, PFNWP proc, PVOID createParams,
                const char* messageText);

// Keyboard navigation of the default dialog procedure (dialog_keys.cpp).
bool HandleDialogKey(HWND dialog, MPARAM mp1, MPARAM mp2);
// The first tab stop (a radio group's checked button), where the focus goes when a dialog opens.
HWND FirstTabStop(const DialogRecord& dialog);

// Called on the dialog's thread whenever its modal loop has nothing to do; the script driver
// hooks in here. Returns true when it did something (posted input, closed a dialog).
using IdleHook = bool (*)();
void SetIdleHook(IdleHook hook);
// Ends every modal loop of the thread at once (the script failed): each WinDlgBox returns
// DID_ERROR.
void AbandonAllDialogs();

// Dialog units to pixels, from the dialog font's average character size.
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);

} // namespace somnara::platform::dialog
