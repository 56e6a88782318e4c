// The window that takes every key of the display.
#include "display/keyboard_holder.h"

#include <atomic>

#include "display/display_link.h"
#include "somnara/display.h"

namespace somnara::platform {
namespace {

std::atomic<HWND> holder{0}; // relaxed: the display thread reads it after the wake below

} // namespace

void HoldKeyboard(HWND window) {
    holder.store(window, std::memory_order_relaxed);
    display::TopLevelsChanged();
}

namespace display {

HWND KeyboardHolder() {
    return holder.load(std::memory_order_relaxed);
}

} // namespace display
} // namespace somnara::platform
