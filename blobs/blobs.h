// Control ids of the blobs setup dialog (template 100) and About box (template 200).
#pragma once

namespace somnara::blobs {

enum BlobsDialogId : unsigned {
    kBlobsSetupDialog = 100,
    kBlobsOk = 100,
    kBlobsCancel = 2,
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
