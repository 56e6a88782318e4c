// Loading a module file: finding it, checking that it is a module, and its first request.
#include "module_loader.h"
#include "printable.h"

#include <dlfcn.h>
#include <filesystem>

namespace somnara::host {

namespace {

namespace fs = std::filesystem;

bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// A name is looked up in the module folder; anything with a slash, or a file that is no module
// name, is a path.
std::string LocateModule(const std::string& nameOrPath, const HostOptions& options) {
    if (nameOrPath.find('/') == std::string::npos) {
        const fs::path candidate = fs::path(options.modulesDir) / (nameOrPath + ".so");
        if (IsFile(candidate)) return candidate.string();
        if (!IsFile(nameOrPath))
            throw HostError(2, "unknown module '" + Printable(nameOrPath) + "': there is no " +
                                   Printable(nameOrPath) + ".so in " +
                                   Printable(options.modulesDir) +
                                   " (somnara list shows the modules there)");
    }
    if (!IsFile(nameOrPath)) throw HostError(2, Printable(nameOrPath) + ": no such module file");
    return nameOrPath;
}

// dlerror() names the file first; the message names it already.
std::string LoaderReason(const std::string& path) {
    const char* text = dlerror();
    std::string reason = text ? text : "cannot be loaded";
    if (reason.starts_with(path + ": ")) reason.erase(0, path.size() + 2);
    return reason;
}

} // namespace

Module::Module(const std::string& nameOrPath, const HostOptions& options, HAB hab, HWND owner)
    : hab_(hab), owner_(owner), profile_(options.profilePath) {
    path_ = LocateModule(nameOrPath, options);
    name_ = fs::path(path_).stem().string();
    library_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr)
        throw HostError(2,
                        Printable(path_) + ": not a somnara module (" + LoaderReason(path_) + ")");
    proc_ = reinterpret_cast<protocol::SaverProc>(dlsym(library_, protocol::kSaverProcSymbol));
    if (proc_ == nullptr) {
        dlclose(library_);
        library_ = nullptr;
        throw HostError(2, Printable(path_) + ": not a somnara module (it has no " +
                               protocol::kSaverProcSymbol + " entry)");
    }
    // Before any other request: where the module keeps its settings.
    Call(protocol::kSelectProfile, profile_.empty() ? nullptr : profile_.data());
}

// The library stays loaded until the process ends: a thread the module left running must never
// find its code unmapped.
Module::~Module() = default;

intptr_t Module::Call(protocol::SaverRequest request, void* arg) {
    return proc_(request, hab_, owner_, kApplicationName, arg);
}

std::string Module::Title() {
    char title[32] = {};
    Call(protocol::kGetTitle, title);
    title[sizeof title - 1] = '\0';
    return title;
}

} // namespace somnara::host
