// The blobs setup dialog: the speed slider, three colour-mix check boxes with a preview of the mix
// colour, and the framed-window option. Nothing needs checking on OK.
#include "blobs.h"
#include "family.h"
#include "framework/dialogs.h"
#include "framework/module.h"
#include "settings.h"

namespace somnara::blobs {

namespace {

using namespace framework;

// The pure mix colour as 4 bytes: blue, green, red, 0.
void SetPreview(HWND dialog) {
    // Read from the check boxes and not from the record, so the preview follows choices that OK
    // has not stored yet. Red and blue checked give 255, 0, 255, 0, which is magenta.
    BYTE color[4] = {
        (BYTE)(QueryCheck(dialog, kBlobsMixBlue) ? 255 : 0),
        (BYTE)(QueryCheck(dialog, kBlobsMixGreen) ? 255 : 0),
        (BYTE)(QueryCheck(dialog, kBlobsMixRed) ? 255 : 0),
        0,
    };
    WinSetPresParam(WinWindowFromID(dialog, kBlobsPreview), PP_FOREGROUNDCOLOR, sizeof color,
                    color);
}

void InitDialog(HWND dialog) {
    BlobsSettings& record = Settings<BlobsSettings>();
    SetSetupCaption(dialog);
    SetCheck(dialog, kBlobsEnabled, record.header.enabled);
    // Every tick gets length 3 first; the loop then lengthens each fifth one to 6. In the other
    // order this call would flatten the long ticks again.
    WinSendDlgItemMsg(dialog, kBlobsSpeed, SLM_SETTICKSIZE, MPFROM2SHORT(SMA_SETALLTICKS, 3),
                      nullptr);
    for (int tick = 0; tick <= 50; tick += 5)
        WinSendDlgItemMsg(dialog, kBlobsSpeed, SLM_SETTICKSIZE, MPFROM2SHORT(tick, 6), nullptr);
    SetSliderArm(dialog, kBlobsSpeed, record.speed);
    static const char* const kScaleTexts[] = {"0", "10", "20", "30", "40", "50"};
    // The label index times ten is the tick it belongs to, so "30" at index 3 lands on tick 30.
    for (int i = 0; i < 6; ++i)
        WinSendDlgItemMsg(dialog, kBlobsSpeed, SLM_SETSCALETEXT, MPFROMSHORT(i * 10),
                          MPFROMP(kScaleTexts[i]));
    SetCheck(dialog, kBlobsMixRed, record.mixRed);
    SetCheck(dialog, kBlobsMixGreen, record.mixGreen);
    SetCheck(dialog, kBlobsMixBlue, record.mixBlue);
    SetCheck(dialog, kBlobsFramedWindow, record.framedWindow);
    // Has to follow the three mix boxes, because it takes the colour from their state.
    SetPreview(dialog);
}

// Copies the controls into the record. The speed goes through StoreSharedField because the render
// thread loads it again after every frame. The mix flags are plain stores: that thread reads them
// once, while building its palette, so a new mix shows only when the thread next starts.
bool Accept(HWND dialog) {
    BlobsSettings& record = Settings<BlobsSettings>();
    record.header.enabled = QueryCheck(dialog, kBlobsEnabled);
    record.mixRed = QueryCheck(dialog, kBlobsMixRed);
    record.mixGreen = QueryCheck(dialog, kBlobsMixGreen);
    record.mixBlue = QueryCheck(dialog, kBlobsMixBlue);
    record.framedWindow = QueryCheck(dialog, kBlobsFramedWindow);
    StoreSharedField(record.speed, QuerySliderArm(dialog, kBlobsSpeed));
    return true;
}

const SetupDialogSteps kSteps = {.fill = InitDialog, .accept = Accept, .aboutButton = kBlobsAbout};

} // namespace

// The low half of mp1 carries the control id. A notification from a mix box refreshes the preview
// whatever its code, and WM_CONTROL ends here with 0, so the shared handler sees only the other
// messages, with kSteps telling it how to fill and accept this dialog.
MRESULT APIENTRY BlobsSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CONTROL) {
        ULONG id = SHORT1FROMMP(mp1);
        if (id == kBlobsMixRed || id == kBlobsMixGreen || id == kBlobsMixBlue) SetPreview(dialog);
        return MRFROMLONG(0);
    }
    return HandleSetupMessage(dialog, msg, mp1, mp2, kSteps);
}

} // namespace somnara::blobs
