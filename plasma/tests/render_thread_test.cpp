// The plasma render thread body: it ends without drawing when there is nothing to draw into, and
// otherwise presents frames until the stop request.
#include <gtest/gtest.h>

#include "../../framework/tests/render_thread_harness.h"
#include "family.h"
#include "render_thread_contract.h"

namespace somnara::plasma {
namespace {

PLASMA_RECORD_RENDER_THREAD_TESTS(PlasmaRenderThread, PlasmaRenderThread)

} // namespace
} // namespace somnara::plasma
