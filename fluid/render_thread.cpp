// The render thread of the fluid module: the plasma family's table, palette and work buffer, then
// one fluid frame after another until the stop request.
#include <cstring>

#include "family.h"
#include "fluid_kernel.h"
#include "framework/saving.h"
#include "plasma/four_color_palette.h"
#include "plasma/wave_table.h"
#include "plasma/work_buffer.h"

namespace somnara::fluid {

void FluidRenderThread(void*) {
    using namespace framework;
    CrashGuard guard;
    FluidTables* const tables = guard.Allocate<FluidTables>();
    if (!tables) return;
    BuildFluidTables(*tables, plasma::BuildWaveTable(plasma::SineShape::Signed));
    plasma::UploadPlasmaPalette(plasma::RecordColors(Settings<plasma::PlasmaSettings>()));
    const plasma::WorkBuffer work =
        plasma::AllocateWorkBuffer(guard, State().imageWidth, State().imageHeight);
    if (!work.pixels) return;

    FluidState state = kFluidStartState;
    while (!StopRequested()) {
        RenderFluidFrame(*tables, state, work.pixels, work.width, work.height);
        if (BYTE* image = BeginFrame()) std::memcpy(image, work.pixels, work.bytes);
        PresentFrame();
        AdvanceFluidState(state);
        YieldAfterFrame();
    }
}

} // namespace somnara::fluid
