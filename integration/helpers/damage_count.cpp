// damage-count: counts the frames drawn into an X window over a time, as X Damage reports them.
//   damage-count WINDOW SECONDS        prints the frame count
// A frame drawn by several requests (an image put in strips) reaches us as a burst of reports;
// reports closer together than kBurstGap count as one frame.
#include <poll.h>
#include <X11/extensions/Xdamage.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kBurstGap = std::chrono::milliseconds(2);

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "damage-count: %s\nusage: damage-count WINDOW SECONDS\n", why);
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) Fail("two arguments expected");
    char* end = nullptr;
    const Window window = std::strtoul(argv[1], &end, 0);
    if (*end != '\0' || window == 0) Fail("bad window id");
    const double seconds = std::strtod(argv[2], &end);
    if (*end != '\0' || seconds <= 0) Fail("bad number of seconds");
    Display* display = XOpenDisplay(nullptr);
    if (!display) Fail("cannot open the display");
    int eventBase = 0, errorBase = 0;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase)) Fail("no Damage extension");

    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(seconds));
    long frames = 0;
    Clock::time_point lastReport{};
    // One event at a time, the deadline checked between them: a program that draws faster than
    // we read must not keep us here.
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        if (XPending(display) == 0) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
            poll(&connection, 1, static_cast<int>(left.count()) + 1);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != eventBase + XDamageNotify) continue;
        if (now - lastReport >= kBurstGap) ++frames;
        lastReport = now;
        XDamageSubtract(display, damage, None, None);
        XFlush(display);
    }
    std::printf("%ld\n", frames);
    return 0;
}
