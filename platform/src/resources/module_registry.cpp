// The resources of every module loaded into the process, found through the module's handle.
#include <map>
#include <mutex>

#include "os2/resources.h"

namespace somnara::platform::resources {

namespace {

class ModuleRegistry {
  public:
    HMODULE Register(const MODULERESOURCES* resources) {
        std::lock_guard lock(mutex_);
        const HMODULE handle = next_++;
        modules_.emplace(handle, resources);
        return handle;
    }
    void Unregister(HMODULE module) {
        std::lock_guard lock(mutex_);
        modules_.erase(module);
    }
    const MODULERESOURCES* Find(HMODULE module) {
        std::lock_guard lock(mutex_);
        const auto found = modules_.find(module);
        return found == modules_.end() ? nullptr : found->second;
    }

  private:
    std::mutex mutex_;
    std::map<HMODULE, const MODULERESOURCES*> modules_;
    HMODULE next_ = 0x1000; // 0 is no module
};

// Never destroyed: modules unregister from their own destructors, which may run after the
// platform's static objects are gone at process exit.
ModuleRegistry& Registry() {
    static ModuleRegistry* registry = new ModuleRegistry;
    return *registry;
}

} // namespace

} // namespace somnara::platform::resources

using somnara::platform::resources::Registry;

SOM_API HMODULE APIENTRY SomRegisterModule(const MODULERESOURCES* resources) {
    return resources ? Registry().Register(resources) : 0;
}

SOM_API void APIENTRY SomUnregisterModule(HMODULE module) {
    Registry().Unregister(module);
}

SOM_API const MODULERESOURCES* APIENTRY SomQueryModuleResources(HMODULE module) {
    return Registry().Find(module);
}
