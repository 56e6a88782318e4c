// Where the host finds its modules by default.
#pragma once

#include <string>

namespace somnara::host {

// $SOMNARA_MODULE_PATH, else the modules folder beside the program's own tree: build/bin/somnara
// finds build/modules, an installed bin/somnara finds lib/somnara/modules, and so does an installed
// libexec/xscreensaver/somnara-<module>.
std::string DefaultModulesDirectory();

} // namespace somnara::host
