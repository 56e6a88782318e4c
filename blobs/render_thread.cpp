// The blobs render thread (to be filled by the effect's renderer).
#include "family.h"
#include "framework/saving.h"

namespace somnara::blobs {

void BlobsRenderThread(void*) {
    using namespace framework;
    CrashGuard guard;
    while (!StopRequested()) {
        BeginFrame();
        PresentFrame();
        YieldAfterFrame();
    }
}

} // namespace somnara::blobs
