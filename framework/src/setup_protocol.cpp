// The steps every setup dialog shares: its caption, check boxes, colour samples, slider arms, the
// sub-dialogs its buttons open, the "Invalid input" box, the end of an OK and the messages every
// setup dialog handles alike.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/dialogs.h"
#include "framework/module.h"

namespace somnara::framework {

// The suffix takes 14 of the 55 usable characters, so a title longer than 41 characters has the
// end of the caption cut off.
void SetSetupCaption(HWND dialog) {
    char caption[56];
    std::snprintf(caption, sizeof caption, "%s configuration", State().title);
    WinSetWindowText(dialog, caption);
}

// Only the low 16 bits of flag reach the button, so pass 0 or 1 rather than a high mask bit.
void SetCheck(HWND dialog, ULONG id, uint32_t flag) {
    WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(flag), nullptr);
}

uint32_t QueryCheck(HWND dialog, ULONG id) {
    return SHORT1FROMMP(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, nullptr, nullptr));
}

void SetSwatch(HWND dialog, ULONG swatchId, const ColorValue& color) {
    // WinSetPresParam takes a non-const pointer, hence the copy.
    ColorValue bytes = color;
    WinSetPresParam(WinWindowFromID(dialog, swatchId), PP_FOREGROUNDCOLOR, sizeof bytes, &bytes);
}

// The swatch is set again whichever way the colour dialog was closed, so it shows what color holds
// afterwards.
void EditColor(HWND dialog, ColorValue& color, ULONG swatchId) {
    RunColorDialog(State().moduleHandle, HWND_DESKTOP, dialog, &color);
    SetSwatch(dialog, swatchId, color);
}

void EditResolution(HWND dialog, ResolutionBlock& block) {
    RunResolutionDialog(State().moduleHandle, HWND_DESKTOP, dialog, &block);
}

// Does nothing for a module without an about procedure. The application name arrives there as mp2
// of WM_INITDLG.
void ShowAbout(HWND dialog) {
    if (!kModule.aboutDialogProc) return;
    WinDlgBox(HWND_DESKTOP, dialog, kModule.aboutDialogProc, State().moduleHandle, kAboutDialogId,
              const_cast<char*>(State().applicationName));
}

void ShowInvalidInput(HWND dialog, const char* text) {
    WinMessageBox(HWND_DESKTOP, dialog, text, "Invalid input", 0, 0);
}

// SMA_INCREMENTVALUE makes position a count of scale increments from 0, not pixels; QuerySliderArm
// reads the same unit back.
void SetSliderArm(HWND dialog, ULONG id, LONG position) {
    WinSendDlgItemMsg(dialog, id, SLM_SETSLIDERINFO,
                      MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                      MPFROMLONG(position));
}

USHORT QuerySliderArm(HWND dialog, ULONG id) {
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, SLM_QUERYSLIDERINFO,
                                          MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                                          nullptr));
}

// Empty text or text without a leading number gives 0, which the caller cannot tell from a typed
// 0.
LONG QueryItemNumber(HWND dialog, ULONG id) {
    char text[20] = {};
    WinQueryDlgItemText(dialog, id, sizeof text, text);
    // atoi's reading (blanks, sign, digits up to the first other character), without its
    // undefined overflow: a number too large for 32 bits saturates and is refused as out of range.
    long long value = std::strtoll(text, nullptr, 10);
    // The 64-bit value makes this test possible: 3000000000 becomes 2147483647 instead of wrapping
    // to a negative number.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return (LONG)value;
}

// True means the dialog has been dismissed and the message is finished; on false the caller must
// still handle the command.
bool CloseOnOkOrCancel(HWND dialog, ULONG button, ULONG ok, ULONG cancel) {
    if (button != ok && button != cancel) return false;
    WinDismissDlg(dialog, button == ok ? 1 : 0);
    return true;
}

// Writes the record as it stands, so the accepted values must already be in it.
void StoreAndClose(HWND dialog) {
    WriteSettings();
    WinDismissDlg(dialog, 1);
}

namespace {

// OK and Cancel are tested first, so steps.command never sees them. When accept returns false
// nothing is written and the dialog stays open for another try.
void Command(HWND dialog, ULONG button, const SetupDialogSteps& steps) {
    if (button == kSetupOkButton) {
        if (steps.accept(dialog)) StoreAndClose(dialog);
    } else if (button == kSetupCancelButton) {
        WinDismissDlg(dialog, 0);
    } else if (button == steps.aboutButton) {
        ShowAbout(dialog);
    } else if (steps.command) {
        steps.command(dialog, button);
    }
}

} // namespace

// The fill and accept steps are called unchecked and must be set; command may be empty. WM_COMMAND
// never reaches WinDefDlgProc, which would dismiss the dialog for any button.
MRESULT HandleSetupMessage(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2,
                           const SetupDialogSteps& steps) {
    switch (msg) {
    case WM_INITDLG:
        steps.fill(dialog);
        return MRFROMLONG(0);
    case WM_COMMAND:
        Command(dialog, SHORT1FROMMP(mp1), steps);
        return MRFROMLONG(0);
    default:
        return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

} // namespace somnara::framework
