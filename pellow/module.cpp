// The stub module's definition for the framework (see module_definition.h) and its description.
#include "module_definition.h"

namespace somnara::framework {

constinit const ModuleDefinition kModule = pellow::StubModuleDefinition();

} // namespace somnara::framework

// The library's description, for hosts that show it.
SOM_API const char MODULE_DESCRIPTION[] = "pellow (DIVE) - Somnara module";
