// Control ids of the Lorimet setup dialog (template 100) and About box (template 200).
#pragma once

#include "framework/dialogs.h"

namespace somnara::lorimet {

enum LorimetDialogId : unsigned {
    kLorimetSetupDialog = protocol::kSetupDialogId,
    kLorimetOk = framework::kSetupOkButton,
    kLorimetCancel = framework::kSetupCancelButton,
    kLorimetEnabled = 101,
    kLorimetSpeed = 102,
    kLorimetAbout = 103,
    kLorimetFramedWindow = 104,
    kLorimetColor = 105,
    kLorimetSample = 106,
    kLorimetAboutDialog = 200,
};

} // namespace somnara::lorimet
