// The IFS setup dialog: number of points, frame skipping, the hi-res timer and its frame delay,
// and the shared check boxes. OK checks both numbers before anything is stored; the delay field is
// enabled only while "Use hi-res timer" is checked, but its value is checked either way.
#include <cstdio>

#include "family.h"
#include "framework/dialogs.h"
#include "framework/module.h"
#include "harnow.h"
#include "settings.h"
#include "settings_table.h"

namespace somnara::harnow {

namespace {

using namespace framework;

// Moves the IFS settings between the module's record and the dialog controls. IfsSetupDlgProc
// reacts to the timer check box and hands each message on to HandleSetupMessage, with InitDialog
// to fill the controls and Command to act on the buttons. Ok is the path that writes the fields
// back, after both numbers have passed. The render thread reads the same record.
void InitDialog(HWND dialog) {
    IfsSettings& record = Settings<IfsSettings>();
    SetSetupCaption(dialog);
    SetCheck(dialog, kIfsEnabled, record.header.enabled);
    // 16 bytes hold the longest int32_t text, "-2147483648", with its terminator.
    char text[16];
    WinSendDlgItemMsg(dialog, kIfsPointCount, EM_SETTEXTLIMIT,
                      MPFROMSHORT(kPointCountRange.TextLimit()), nullptr);
    std::snprintf(text, sizeof text, "%d", record.pointCount);
    WinSetDlgItemText(dialog, kIfsPointCount, text);
    SetCheck(dialog, kIfsSkipFrames, record.skipFrames);
    SetCheck(dialog, kIfsHiResTimer, record.hiResTimer);
    WinSendDlgItemMsg(dialog, kIfsFrameDelay, EM_SETTEXTLIMIT,
                      MPFROMSHORT(kFrameDelayRange.TextLimit()), nullptr);
    std::snprintf(text, sizeof text, "%u", record.frameDelay);
    WinSetDlgItemText(dialog, kIfsFrameDelay, text);
    SetCheck(dialog, kIfsFramedWindow, record.framedWindow);
    // Imitates a click so that the enabling code in IfsSetupDlgProc runs for the initial state. It
    // must come after the check box is set, because that code reads the box.
    WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(kIfsHiResTimer, BN_CLICKED), nullptr);
}

bool Accept(HWND dialog) {
    LONG points = QueryItemNumber(dialog, kIfsPointCount);
    if (points < kPointCountRange.low || points > kPointCountRange.high) {
        ShowInvalidInput(dialog, "The number of points must be between 1 and 100000");
        return false;
    }
    SHORT delay = 0;
    WinQueryDlgItemShort(dialog, kIfsFrameDelay, &delay, FALSE);
    USHORT frameDelay = (USHORT)delay;
    if (frameDelay < kFrameDelayRange.low || frameDelay > kFrameDelayRange.high) {
        ShowInvalidInput(dialog, "Frame delay must be between 2 and 99");
        return false;
    }
    IfsSettings& record = Settings<IfsSettings>();
    record.header.enabled = QueryCheck(dialog, kIfsEnabled);
    StoreSharedField(record.skipFrames, QueryCheck(dialog, kIfsSkipFrames));
    StoreSharedField(record.hiResTimer, QueryCheck(dialog, kIfsHiResTimer));
    record.framedWindow = QueryCheck(dialog, kIfsFramedWindow);
    StoreSharedField(record.frameDelay, frameDelay);
    record.pointCount = points;
    return true;
}

void Command(HWND dialog, ULONG id) {
    if (id == kIfsResolution) EditResolution(dialog, Settings<IfsSettings>().resolution);
}

const SetupDialogSteps kSteps = {
    .fill = InitDialog, .accept = Accept, .aboutButton = kIfsAbout, .command = Command};

} // namespace

MRESULT APIENTRY IfsSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == kIfsHiResTimer) {
        BOOL timer = QueryCheck(dialog, kIfsHiResTimer) != 0;
        WinEnableWindow(WinWindowFromID(dialog, kIfsDelayLabel), timer);
        WinEnableWindow(WinWindowFromID(dialog, kIfsFrameDelay), timer);
    }
    // WM_CONTROL goes on to the default procedure too.
    return HandleSetupMessage(dialog, msg, mp1, mp2, kSteps);
}

} // namespace somnara::harnow
