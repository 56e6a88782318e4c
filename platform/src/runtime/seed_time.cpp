// SeedTime: the clock the effects seed their random generator from, or the host's fixed seed.
#include <atomic>
#include <ctime>

#include "os2/runtime.h"
#include "somnara/video.h"

namespace {

// Relaxed: the host sets the seed before it starts saving, and the thread start orders it.
std::atomic<bool> seedSet{false};
std::atomic<time_t> fixedSeed{0};

} // namespace

namespace somnara::platform {

void SetSeed(std::optional<time_t> seed) {
    fixedSeed.store(seed.value_or(0), std::memory_order_relaxed);
    seedSet.store(seed.has_value(), std::memory_order_relaxed);
}

} // namespace somnara::platform

SOM_API time_t APIENTRY SeedTime(void) {
    return seedSet.load(std::memory_order_relaxed) ? fixedSeed.load(std::memory_order_relaxed)
                                                   : std::time(nullptr);
}
