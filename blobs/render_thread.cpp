// The render thread of the blobs module: the field table and palette once, then every frame drawn
// straight into the 160 x 100 video image, until the stop request.
#include <atomic>
#include <cstdlib>

#include "blobs_kernel.h"
#include "family.h"
#include "framework/saving.h"
#include "os2/runtime.h"
#include "settings.h"

namespace somnara::blobs {

namespace {

long RuntimeRandom() {
    return ::random();
}

// The host thread stores the speed on the dialog's OK while this thread runs. The slider stores
// 0..50; any other stored value is taken as the signed number it is.
int32_t CurrentSpeed(BlobsSettings& record) {
    return static_cast<int32_t>(
        std::atomic_ref<uint32_t>(record.speed).load(std::memory_order_relaxed));
}

} // namespace

void BlobsRenderThread(void*) {
    using namespace framework;
    CrashGuard guard;
    BYTE* const table = guard.Allocate<BYTE>(kTableBytes);
    if (!table) return;
    srandom(static_cast<unsigned>(SeedTime()));
    BuildBlobTable(table);
    BlobsSettings& record = Settings<BlobsSettings>();
    RGB2 palette[256];
    BuildBlobsPalette(palette, record.mixRed != 0, record.mixGreen != 0, record.mixBlue != 0);
    SetPalette(0, 256, palette);
    Blobs blobs = PlaceBlobs(RuntimeRandom);

    while (!StopRequested()) {
        BYTE* image = BeginFrame();
        if (image) RenderBlobsFrame(table, blobs, image);
        MoveBlobs(blobs, CurrentSpeed(record));
        PresentFrame();
        YieldAfterFrame();
    }
}

} // namespace somnara::blobs
