// The colour-fade setup dialog: three colours, fade length, middle-colour position, number of
// points, and the shared check boxes. OK checks the number of points before anything is stored.
#include <cstdio>
#include <utility>

#include "fade.h"
#include "family.h"
#include "framework/dialogs.h"
#include "framework/module.h"
#include "settings.h"
#include "settings_table.h"

namespace somnara::fade {

namespace {

using namespace framework;

// Long ticks at both ends and the middle, medium ones at the quarters.
void SetUpSlider(HWND dialog, ULONG id, BYTE position) {
    // The size for all ticks goes first, since it would overwrite the longer ones set below.
    WinSendDlgItemMsg(dialog, id, SLM_SETTICKSIZE, MPFROM2SHORT(SMA_SETALLTICKS, 3), nullptr);
    // Positions count from 0, so the last of 100 is 99, the middle 49 and the quarters 24 and 74.
    for (auto [tick, size] : {std::pair{0, 8}, {49, 8}, {99, 8}, {24, 6}, {74, 6}})
        WinSendDlgItemMsg(dialog, id, SLM_SETTICKSIZE, MPFROM2SHORT(tick, size), nullptr);
    SetSliderArm(dialog, id, position);
}

// Copies the record into the controls; Accept is the way back for the check boxes, sliders and
// number.
void InitDialog(HWND dialog) {
    FadeSettings& record = Settings<FadeSettings>();
    SetSetupCaption(dialog);
    SetCheck(dialog, kFadeEnabled, record.header.enabled);
    SetUpSlider(dialog, kFadeLengthSlider, record.fadeLength);
    SetUpSlider(dialog, kFadeMiddleSlider, record.middlePosition);
    WinSendDlgItemMsg(dialog, kFadePointCount, EM_SETTEXTLIMIT,
                      MPFROMSHORT(kPointCountRange.TextLimit()), nullptr);
    // pointCount is one byte, so three digits and the terminating null are the most written here.
    char count[8];
    std::snprintf(count, sizeof count, "%u", record.pointCount);
    WinSetDlgItemText(dialog, kFadePointCount, count);
    SetCheck(dialog, kFadeLowerCpuLoad, record.lowerCpuLoad);
    SetCheck(dialog, kFadeFramedWindow, record.framedWindow);
    SetSwatch(dialog, kFadeFirstSample, record.firstColor);
    SetSwatch(dialog, kFadeMiddleSample, record.middleColor);
    SetSwatch(dialog, kFadeFinalSample, record.finalColor);
}

// The number is checked before the first store, so a refused input leaves the record as it was.
bool Accept(HWND dialog) {
    LONG points = QueryItemNumber(dialog, kFadePointCount);
    // The text limit set in InitDialog bounds the length, not the value: a typed 0 fits the field
    // and is turned away here.
    if (points < kPointCountRange.low || points > kPointCountRange.high) {
        // The message spells out the limits, so it must follow changes to kPointCountRange.
        ShowInvalidInput(dialog, "The number of points must be between 1 and 255");
        return false;
    }
    FadeSettings& record = Settings<FadeSettings>();
    record.header.enabled = QueryCheck(dialog, kFadeEnabled);
    StoreSharedField(record.lowerCpuLoad, QueryCheck(dialog, kFadeLowerCpuLoad));
    record.framedWindow = QueryCheck(dialog, kFadeFramedWindow);
    // The range check makes this cast lossless; without it 300 would be stored as 44.
    record.pointCount = (uint8_t)points;
    record.fadeLength = (BYTE)QuerySliderArm(dialog, kFadeLengthSlider);
    record.middlePosition = (BYTE)QuerySliderArm(dialog, kFadeMiddleSlider);
    return true;
}

// Colours and resolution are edited through the record's own fields, which is why Accept does not
// store them. The swatch id goes along with its colour.
void Command(HWND dialog, ULONG id) {
    FadeSettings& record = Settings<FadeSettings>();
    switch (id) {
    case kFadeFirstColor:
        EditColor(dialog, record.firstColor, kFadeFirstSample);
        break;
    case kFadeMiddleColor:
        EditColor(dialog, record.middleColor, kFadeMiddleSample);
        break;
    case kFadeFinalColor:
        EditColor(dialog, record.finalColor, kFadeFinalSample);
        break;
    case kFadeResolution:
        EditResolution(dialog, record.resolution);
        break;
    default:
        break;
    }
}

// Hands the fade's own steps to the shared message handler, which receives all messages from
// FadeSetupDlgProc.
const SetupDialogSteps kSteps = {
    .fill = InitDialog, .accept = Accept, .aboutButton = kFadeAbout, .command = Command};

} // namespace

MRESULT APIENTRY FadeSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return HandleSetupMessage(dialog, msg, mp1, mp2, kSteps);
}

} // namespace somnara::fade
