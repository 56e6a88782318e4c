// The fade render thread (to be filled by the effect's renderer).
#include "family.h"
#include "framework/saving.h"

namespace somnara::fade {

void FadeRenderThread(void*) {
    using namespace framework;
    CrashGuard guard;
    while (!StopRequested()) {
        BeginFrame();
        PresentFrame();
        YieldAfterFrame();
    }
}

} // namespace somnara::fade
