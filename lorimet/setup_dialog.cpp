// The Lorimet setup dialog: the speed slider, the line colour and the framed-window option. The
// slider's positions 0..50 stand for speeds 1..51.
#include "family.h"
#include "framework/dialogs.h"
#include "framework/module.h"
#include "lorimet.h"
#include "settings.h"
#include "settings_table.h"

namespace somnara::lorimet {

namespace {

using namespace framework;

// The dialog procedure hands each message to HandleSetupMessage with a table of this file's steps.
// Filling copies the live record into the controls, and accepting copies the check boxes and the
// slider back. The colour takes another path: Command gives EditColor the record's own field, so
// Accept has no colour to read.
void InitDialog(HWND dialog) {
    LorimetSettings& record = Settings<LorimetSettings>();
    SetSetupCaption(dialog);
    SetCheck(dialog, kLorimetEnabled, record.header.enabled);
    // The order matters: all ticks are first set to length 3, then every fifth is lengthened to 6.
    // The other way round, SMA_SETALLTICKS would shorten the long ones again.
    WinSendDlgItemMsg(dialog, kLorimetSpeed, SLM_SETTICKSIZE, MPFROM2SHORT(SMA_SETALLTICKS, 3),
                      nullptr);
    for (int tick = 0; tick <= 50; tick += 5)
        WinSendDlgItemMsg(dialog, kLorimetSpeed, SLM_SETTICKSIZE, MPFROM2SHORT(tick, 6), nullptr);
    // The default speed 3 puts the arm at position 2; Accept adds the same low bound back.
    SetSliderArm(dialog, kLorimetSpeed, record.speed - kSpeedRange.low);
    WinSendDlgItemMsg(dialog, kLorimetSpeed, SLM_SETSCALETEXT, MPFROMSHORT(0),
                      MPFROMP(kSpeedLowText));
    WinSendDlgItemMsg(dialog, kLorimetSpeed, SLM_SETSCALETEXT, MPFROMSHORT(50),
                      MPFROMP(kSpeedHighText));
    SetCheck(dialog, kLorimetFramedWindow, record.framedWindow);
    SetSwatch(dialog, kLorimetSample, record.lineColor);
}

bool Accept(HWND dialog) {
    LorimetSettings& record = Settings<LorimetSettings>();
    record.header.enabled = QueryCheck(dialog, kLorimetEnabled);
    record.framedWindow = QueryCheck(dialog, kLorimetFramedWindow);
    // Arm positions start at 0, so the last one, 50, is stored as speed 51.
    StoreSharedField(record.speed, QuerySliderArm(dialog, kLorimetSpeed) + kSpeedRange.low);
    return true;
}

void Command(HWND dialog, ULONG id) {
    if (id == kLorimetColor)
        EditColor(dialog, Settings<LorimetSettings>().lineColor, kLorimetSample);
}

const SetupDialogSteps kSteps = {
    .fill = InitDialog, .accept = Accept, .aboutButton = kLorimetAbout, .command = Command};

} // namespace

MRESULT APIENTRY LorimetSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return HandleSetupMessage(dialog, msg, mp1, mp2, kSteps);
}

} // namespace somnara::lorimet
