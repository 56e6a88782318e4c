// Control ids of the IFS setup dialog (template 100) and About box (template 200).
#pragma once

#include "framework/dialogs.h"

namespace somnara::harnow {

enum IfsDialogId : unsigned {
    kIfsSetupDialog = protocol::kSetupDialogId,
    kIfsOk = framework::kSetupOkButton,
    kIfsCancel = framework::kSetupCancelButton,
    kIfsEnabled = 101,
    kIfsResolution = 102,
    kIfsPointCount = 103,
    kIfsAbout = 104,
    kIfsFramedWindow = 105,
    kIfsSkipFrames = 106,
    kIfsHiResTimer = 107,
    kIfsDelayLabel = 108,
    kIfsFrameDelay = 109,
    kIfsAboutDialog = 200,
};

} // namespace somnara::harnow
