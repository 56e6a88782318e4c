// The render thread of the jorvel and kessith modules: table, palette and work buffer once, then
// one plasma frame after another until the stop request.
#include <cstring>

#include "family.h"
#include "four_color_palette.h"
#include "framework/saving.h"
#include "plasma_kernel.h"
#include "wave_table.h"
#include "work_buffer.h"

namespace somnara::plasma {

void PlasmaRenderThread(void*) {
    using namespace framework;
    CrashGuard guard;
    const WaveTable table = BuildWaveTable(kPlasmaShape);
    UploadPlasmaPalette(RecordColors(Settings<PlasmaSettings>()));
    const WorkBuffer work = AllocateWorkBuffer(guard, State().imageWidth, State().imageHeight);
    if (!work.pixels) return;

    PlasmaPhases phases = kPlasmaStartPhases;
    while (!StopRequested()) {
        RenderPlasmaFrame(table, phases, work.pixels, work.width, work.height);
        AdvancePlasmaPhases(phases);
        if (BYTE* image = BeginFrame()) std::memcpy(image, work.pixels, work.bytes);
        PresentFrame();
        YieldAfterFrame();
    }
}

} // namespace somnara::plasma
