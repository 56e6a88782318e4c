// Control ids of the colour-fade setup dialog (template 100) and About box (template 200).
#pragma once

#include "framework/dialogs.h"

namespace somnara::fade {

// Numbers the controls of the fade dialogs. The setup template, OK and Cancel ids come from shared
// constants and follow them; the rest are fixed here and must stay distinct within a dialog, since
// controls are looked up by id.
enum FadeDialogId : unsigned {
    kFadeSetupDialog = protocol::kSetupDialogId,
    kFadeOk = framework::kSetupOkButton,
    kFadeCancel = framework::kSetupCancelButton,
    kFadeEnabled = 101,
    kFadeResolution = 102,
    kFadeLengthSlider = 103,
    kFadeMiddleSlider = 104,
    kFadeFirstColor = 105,
    kFadeFirstSample = 106,
    kFadeMiddleColor = 107,
    kFadeMiddleSample = 108,
    kFadeFinalColor = 109,
    kFadeFinalSample = 110,
    kFadePointCount = 111,
    kFadeAbout = 112,
    kFadeFramedWindow = 113,
    kFadeLowerCpuLoad = 114,
    kFadeAboutDialog = 200,
    kFadeAboutTitle = 201,
};

} // namespace somnara::fade
