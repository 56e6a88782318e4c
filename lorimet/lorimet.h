// Control ids of the Lorimet setup dialog (template 100) and About box (template 200).
#pragma once

namespace somnara::lorimet {

enum LorimetDialogId : unsigned {
    kLorimetSetupDialog = 100,
    kLorimetOk = 100,
    kLorimetCancel = 2,
    kLorimetEnabled = 101,
    kLorimetSpeed = 102,
    kLorimetAbout = 103,
    kLorimetFramedWindow = 104,
    kLorimetColor = 105,
    kLorimetSample = 106,
    kLorimetAboutDialog = 200,
};

} // namespace somnara::lorimet
