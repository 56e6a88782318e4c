// Where the host finds its modules: the default folder, and the module files in a folder.
#pragma once

#include <string>
#include <vector>

namespace somnara::host {

// $SOMNARA_MODULE_PATH, else the modules folder beside the program's own tree: build/bin/somnara
// finds build/modules, an installed bin/somnara finds lib/somnara/modules, and so does an installed
// libexec/xscreensaver/somnara-<module>.
std::string DefaultModulesDirectory();

// Every module file (*.so) in folder, sorted by path. Throws HostError(2, ...) when the folder
// cannot be read.
std::vector<std::string> ModuleFiles(const std::string& folder);

} // namespace somnara::host
