// `somnara list`: every module in the module folder, sorted by title, with its enabled flag.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "commands.h"
#include "host_session.h"
#include "module_directory.h"
#include "module_loader.h"
#include "printable.h"

namespace somnara::host {

namespace {

// Holds copies of what a row prints, since each Module is destroyed at the end of its loop pass,
// before sorting.
struct ListedModule {
    std::string name;
    std::string title;
    uint32_t enabled;
};

} // namespace

void ListModules(const HostOptions& options) {
    const HostSession& session = StartSession();
    std::vector<ListedModule> listed;
    // ModuleFiles runs outside the try, so an exception from it ends the command instead of
    // becoming a warning.
    for (const std::string& file : ModuleFiles(options.modulesDir)) {
        try {
            Module module(file, options, session.anchorBlock, 0);
            // Starts at 0, so a call that leaves it unwritten lists the module as not enabled.
            uint32_t enabled = 0;
            module.Call(protocol::kGetEnabled, &enabled);
            listed.push_back({module.name(), module.Title(), enabled});
        } catch (const HostError& error) {
            // One stray file does not hide the other modules.
            std::fprintf(stderr, "somnara: warning: skipping %s\n",
                         EscapeControls(error.what()).c_str());
        }
    }
    // Bytewise and case-sensitive: "Zebra" sorts before "apple". Equal titles fall back to the
    // name, which keeps their order predictable.
    std::sort(listed.begin(), listed.end(), [](const ListedModule& a, const ListedModule& b) {
        const int order = std::strcmp(a.title.c_str(), b.title.c_str());
        return order != 0 ? order < 0 : a.name < b.name;
    });
    for (const ListedModule& module : listed)
        std::printf("%-10s %-26s %u\n", module.name.c_str(), module.title.c_str(), module.enabled);
}

} // namespace somnara::host
