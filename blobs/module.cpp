// The blobs module's description for the framework.
#include "framework/module.h"
#include "family.h"
#include "settings.h"
#include "settings_table.h"

namespace somnara::framework {

const ModuleDefinition kModule = {
    .recordLength = sizeof(blobs::BlobsSettings),
    .applyDefaults = blobs::ApplyBlobsDefaults,
    .setupDialogProc = blobs::BlobsSetupDlgProc,
    .renderThread = blobs::BlobsRenderThread,
    .sizeRule = ImageSizeRule::Fixed,
    .fixedWidth = 160,
    .fixedHeight = 100,
    .framedWindowOffset = offsetof(blobs::BlobsSettings, framedWindow),
    .resources = &blobs::kBlobsResources,
    .aboutDialogProc = WinDefDlgProc,
    .settings = blobs::kBlobsSettingTable,
};

} // namespace somnara::framework

// The library's description, for hosts that show it.
SOM_API const char MODULE_DESCRIPTION[] = "Blobs (DIVE) - Somnara module";
