// Entry points of the blobs module that its module plugs into the framework.
#pragma once

#include "os2/all.h"

namespace somnara::blobs {

void ApplyBlobsDefaults(BYTE* record);
void BlobsRenderThread(void*);
MRESULT APIENTRY BlobsSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
extern const MODULERESOURCES kBlobsResources;

} // namespace somnara::blobs
