// Control ids of the blobs setup dialog (template 100) and About box (template 200).
#pragma once

#include "framework/dialogs.h"

namespace somnara::blobs {

enum BlobsDialogId : unsigned {
    kBlobsSetupDialog = protocol::kSetupDialogId,
    kBlobsOk = framework::kSetupOkButton,
    kBlobsCancel = framework::kSetupCancelButton,
    kBlobsEnabled = 101,
    kBlobsSpeed = 102,
    kBlobsAbout = 103,
    kBlobsFramedWindow = 104,
    kBlobsMixRed = 105,
    kBlobsMixGreen = 106,
    kBlobsMixBlue = 107,
    kBlobsPreview = 108,
    kBlobsAboutDialog = 200,
};

} // namespace somnara::blobs
