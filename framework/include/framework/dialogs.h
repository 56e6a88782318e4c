// The dialogs every module shares: the colour picker, the resolution dialog, the About box's
// procedure, and the steps every setup dialog takes when it opens, on its buttons and on OK.
#pragma once

#include "framework/settings.h"
#include "os2/all.h"
#include "somnara/saver_protocol.h"

namespace somnara::framework {

// Dialog ids of the shared templates.
inline constexpr ULONG kSetupDialogId = protocol::kSetupDialogId;
inline constexpr ULONG kAboutDialogId = 200;
inline constexpr ULONG kColorDialogId = 31100;
inline constexpr ULONG kResolutionDialogId = 32100;

// Edits one colour; writes it only on OK. Returns 1 after OK, 0 after Cancel, DID_CANCEL after
// Escape or Close, DID_ERROR when the dialog cannot be made.
ULONG RunColorDialog(HMODULE module, HWND parent, HWND owner, ColorValue* color);
// Edits the resolution block in place: at opening and at every change of a control.
ULONG RunResolutionDialog(HMODULE module, HWND parent, HWND owner, ResolutionBlock* block);
// The About box of the modules whose template has the title line 201 ("???").
MRESULT APIENTRY AboutDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

extern const DLGTEMPLATE kColorDialogTemplate;
extern const DLGTEMPLATE kResolutionDialogTemplate;

// ---- Steps shared by the setup dialogs ----

// Caption: the module title followed by " configuration".
void SetSetupCaption(HWND dialog);
void SetCheck(HWND dialog, ULONG id, uint32_t flag);
// The check state's low 16 bits: 0 or 1.
uint32_t QueryCheck(HWND dialog, ULONG id);
// A colour sample: its foreground colour is the 3 bytes of the colour.
void SetSwatch(HWND dialog, ULONG swatchId, const ColorValue& color);
// The colour picker on a colour of the live record, then the sample again from the record.
void EditColor(HWND dialog, ColorValue& color, ULONG swatchId);
// The resolution dialog on the live record's block.
void EditResolution(HWND dialog, ResolutionBlock& block);
// The module's About box (template 200) with the module's About procedure.
void ShowAbout(HWND dialog);
// The "Invalid input" box every validation failure shows.
void ShowInvalidInput(HWND dialog, const char* text);
// A slider's arm position in increments (SMA_INCREMENTVALUE).
void SetSliderArm(HWND dialog, ULONG id, LONG position);
// The arm position in increments: the low 16 bits of the slider's reply.
USHORT QuerySliderArm(HWND dialog, ULONG id);
// Up to 19 characters of an item, read as the C library's atoi reads them.
LONG QueryItemNumber(HWND dialog, ULONG id);
// A sub-dialog's OK or Cancel ends it with 1 or 0; false for any other button.
bool CloseOnOkOrCancel(HWND dialog, ULONG button, ULONG ok, ULONG cancel);
// The last steps of an OK: the record to the profile, then the dialog ends with 1.
void StoreAndClose(HWND dialog);

// The buttons every setup template has.
inline constexpr ULONG kSetupOkButton = 100;
inline constexpr ULONG kSetupCancelButton = DID_CANCEL;

// What one setup dialog does of its own; HandleSetupMessage does the rest alike.
struct SetupDialogSteps {
    void (*fill)(HWND dialog); // WM_INITDLG: the controls from the live record
    // OK: the controls into the live record; false when an entry was refused (the dialog said
    // so and stays open).
    bool (*accept)(HWND dialog);
    ULONG aboutButton;                                    // shows the module's About box
    void (*command)(HWND dialog, ULONG button) = nullptr; // any other button, or null
};

// The messages every setup dialog handles alike: WM_INITDLG fills the dialog (returning 0: the
// dialog manager places the focus); on OK an accepted dialog stores the record and closes with 1,
// Cancel closes it with 0, the About button shows the About box, other buttons go to the
// dialog's own command; every other message goes to the default dialog procedure.
MRESULT HandleSetupMessage(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2,
                           const SetupDialogSteps& steps);

} // namespace somnara::framework
