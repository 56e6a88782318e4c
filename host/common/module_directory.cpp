// The default module folder and the module files in a folder.
#include "module_directory.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "host_options.h"

namespace somnara::host {

// Chooses the folder to take modules from and lists the module files in a folder. Without the
// environment variable, the default follows from where the running executable lies, so a moved
// tree still finds its modules. DefaultModulesDirectory reports no error and can return a folder
// that does not exist; ModuleFiles throws when it cannot open the folder.
std::string DefaultModulesDirectory() {
    if (const char* path = std::getenv("SOMNARA_MODULE_PATH"); path && path[0] != '\0') return path;
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    // Two steps up, build/bin/somnara gives build; the current folder stands in when the link
    // cannot be read.
    const fs::path tree = error ? fs::current_path(error) : program.parent_path().parent_path();
    if (fs::is_directory(tree / "modules", error)) return (tree / "modules").string();
    // The screen-saver programs are installed one level deeper, in libexec/xscreensaver.
    const fs::path beside = tree.parent_path() / "lib" / "somnara" / "modules";
    // For /usr/libexec/xscreensaver/somnara-fluid, tree is /usr/libexec, so the modules are sought
    // in /usr/lib/somnara/modules.
    if (program.parent_path().filename() == "xscreensaver" && fs::is_directory(beside, error))
        return beside.string();
    return (tree / "lib" / "somnara" / "modules").string();
}

std::vector<std::string> ModuleFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        throw HostError(2, folder + ": cannot read the module folder (" + error.message() + ")");
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : entries)
        if (entry.path().extension() == ".so" && entry.is_regular_file(error))
            files.push_back(entry.path().string());
    // Directory iteration has no specified order.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace somnara::host
