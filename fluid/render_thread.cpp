// The render thread of the fluid module: the plasma family's table, palette and work buffer, then
// one fluid frame after another until the stop request.
#include <cstring>
#include <memory>
#include <new>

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
    const std::unique_ptr<FluidTables> tables(new (std::nothrow) FluidTables);
    if (!tables) return;
    BuildFluidTables(*tables, plasma::BuildWaveTable(plasma::SineShape::Signed));
    plasma::UploadPlasmaPalette(plasma::RecordColors(Settings<plasma::PlasmaSettings>()));
    const plasma::WorkBuffer work =
        plasma::AllocateWorkBuffer(State().imageWidth, State().imageHeight);
    if (!work.pixels) return;

    FluidState state = kFluidStartState;
    while (!StopRequested()) {
        RenderFluidFrame(*tables, state, work.pixels.get(), work.width, work.height);
        if (BYTE* image = BeginFrame()) std::memcpy(image, work.pixels.get(), work.bytes);
        PresentFrame();
        AdvanceFluidState(state);
        YieldAfterFrame();
    }
}

} // namespace somnara::fluid
