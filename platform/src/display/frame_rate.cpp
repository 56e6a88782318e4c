// The display's frame rate: the refresh, a maximum asked for, or the rate on battery power.
#include "display/frame_rate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#include "display/desktop.h"
#include "system/power_supply.h"

namespace somnara::platform::display {
namespace {

constexpr int kBatteryFps = 30;
// The power supply changes seldom; looking more often would only cost.
constexpr auto kPowerLookInterval = std::chrono::seconds(3);

// Relaxed: each is a setting read on its own.
std::atomic<int> maxFrameRate{0};
std::atomic<bool> unpacedOffscreen{false};

bool OnBatteryNow() {
    using Clock = std::chrono::steady_clock;
    static std::mutex lock;
    static Clock::time_point nextLook{};
    static bool onBattery = false;
    std::lock_guard guard(lock);
    const Clock::time_point now = Clock::now();
    if (now >= nextLook) {
        onBattery = system::OnBatteryPower(system::PowerSupplyFolder());
        nextLook = now + kPowerLookInterval;
    }
    return onBattery;
}

} // namespace

void SetFrameRateLimits(int maxFps, bool unpaced) {
    maxFrameRate.store(std::max(0, maxFps), std::memory_order_relaxed);
    unpacedOffscreen.store(unpaced, std::memory_order_relaxed);
}

int FrameRateCap() {
    const int refresh = std::max(1, RefreshRate());
    const int asked = maxFrameRate.load(std::memory_order_relaxed);
    if (asked > 0) return std::min(refresh, asked);
    return OnBatteryNow() ? std::min(refresh, kBatteryFps) : refresh;
}

bool OffscreenUnpaced() {
    return unpacedOffscreen.load(std::memory_order_relaxed);
}

} // namespace somnara::platform::display
