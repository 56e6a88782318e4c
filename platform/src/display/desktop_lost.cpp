// The host's desktop-lost handler, told once when the desktop goes away.
#include <atomic>
#include <cstdio>

#include "display/desktop.h"
#include "somnara/display.h"

namespace somnara::platform {
namespace {

using LostHandler = void (*)(const char* why);
std::atomic<LostHandler> lostHandler{nullptr};
std::atomic<bool> lostReported{false};

} // namespace

void SetDesktopLostHandler(LostHandler handler) {
    lostHandler = handler;
}

namespace display {

void ReportDesktopLost(const std::string& why) {
    if (lostReported.exchange(true)) return;
    if (LostHandler handler = lostHandler.load())
        handler(why.c_str());
    else
        std::fprintf(stderr, "platform: display: %s\n", why.c_str());
}

} // namespace display
} // namespace somnara::platform
