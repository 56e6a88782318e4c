// Loading a module file and talking to it through its entry point.
#pragma once

#include <cstdint>
#include <string>

#include "host_options.h"
#include "os2/all.h"
#include "somnara/saver_protocol.h"

namespace somnara::host {

// A loaded module. Opening it sends the profile selection before anything else.
class Module {
  public:
    // nameOrPath: a module name looked up in options.modulesDir, or a path to a module file.
    // Throws HostError(2, ...) for an unknown module or a file that is not a module.
    Module(const std::string& nameOrPath, const HostOptions& options, HAB hab, HWND owner);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    intptr_t Call(protocol::SaverRequest request, void* arg = nullptr);
    std::string Title();
    const std::string& name() const { return name_; } // file name without .so
    const std::string& path() const { return path_; }

  private:
    void* library_ = nullptr;
    protocol::SaverProc proc_ = nullptr;
    HAB hab_;
    HWND owner_;
    std::string name_, path_, profile_;
};

inline constexpr const char* kApplicationName = "Somnara";

} // namespace somnara::host
