/*
 * Checks a tool's two arguments, connects to the X server, then turns a stream of Damage reports
 * into a frame count. OpenDamageWatch comes first, because WatchDamage needs its event base to
 * recognise reports; the caller creates its Damage object between the two. Neither closes the
 * display.
 */
#include "damage_watch.h"

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kBurstGap = std::chrono::milliseconds(2);

} // namespace

DamageWatch OpenDamageWatch(int argc, char** argv, const char* tool) {
    const auto fail = [tool](const char* why) {
        std::fprintf(stderr, "%s: %s\nusage: %s WINDOW SECONDS\n", tool, why, tool);
        std::exit(2);
    };
    if (argc != 3) fail("two arguments expected");
    DamageWatch watch{};
    char* end = nullptr;
    // Base 0 accepts the 0x form that test-window prints; an empty argument parses to 0 and is
    // refused.
    watch.window = std::strtoul(argv[1], &end, 0);
    if (*end != '\0' || watch.window == 0) fail("bad window id");
    watch.seconds = std::strtod(argv[2], &end);
    if (*end != '\0' || watch.seconds <= 0) fail("bad number of seconds");
    watch.display = XOpenDisplay(nullptr);
    if (!watch.display) fail("cannot open the display");
    int errorBase = 0;
    if (!XDamageQueryExtension(watch.display, &watch.eventBase, &errorBase))
        fail("no Damage extension");
    return watch;
}

long WatchDamage(const DamageWatch& watch,
                 const std::function<void(const XDamageNotifyEvent&)>& onReport) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(watch.seconds));
    long frames = 0;
    Clock::time_point lastReport{};
    // One event at a time, the deadline checked between them: a program that draws faster than
    // we read must not keep us here.
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        // Events already in Xlib's queue do not make the socket readable, so the queue is checked
        // before poll sleeps.
        if (XPending(watch.display) == 0) {
            pollfd connection{ConnectionNumber(watch.display), POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
            // The cast truncates, so 0.4 ms left would give a zero timeout and spin; the added 1
            // makes it sleep.
            poll(&connection, 1, static_cast<int>(left.count()) + 1);
            continue;
        }
        XEvent event;
        XNextEvent(watch.display, &event);
        if (event.type != watch.eventBase + XDamageNotify) continue;
        // The gap runs from the previous report, not the burst's first: reports at 10, 11.5 and 13
        // ms make one frame.
        if (now - lastReport >= kBurstGap) ++frames;
        lastReport = now;
        onReport(reinterpret_cast<const XDamageNotifyEvent&>(event));
    }
    return frames;
}
