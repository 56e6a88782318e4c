// The module definition the plasma family's tests link against: the jorvel module's shape.
#include "family.h"
#include "plasma_record_test_module.h"

namespace somnara::plasma {

const SineShape kPlasmaShape = SineShape::Signed;

} // namespace somnara::plasma

namespace somnara::framework {

constinit const ModuleDefinition kModule = PlasmaRecordTestModule(
    plasma::ApplyJorvelDefaults, plasma::PlasmaRenderThread, &plasma::kPlasmaResources);

} // namespace somnara::framework
