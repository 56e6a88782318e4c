// xshm-damage-share: how much of an X window a program draws per frame, as X Damage reports each
// drawing request's rectangle.
//   xshm-damage-share WINDOW SECONDS   prints frames and the mean share of the window per frame
// Reports closer together than 2 ms are one frame, as build/bin/damage-count counts them;
// rectangles of one frame that overlap count twice, which a program's puts do not.
#include <poll.h>
#include <X11/Xlib.h>

#include <X11/extensions/Xdamage.h> // needs Xlib first

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kBurstGap = std::chrono::milliseconds(2);

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "xshm-damage-share: %s\nusage: xshm-damage-share WINDOW SECONDS\n", why);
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
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    const double windowPixels = double(attributes.width) * attributes.height;

    XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(seconds));
    long frames = 0;
    double pixels = 0;
    Clock::time_point lastReport{};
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
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        if (now - lastReport >= kBurstGap) ++frames;
        lastReport = now;
        pixels += double(damage.area.width) * damage.area.height;
    }
    std::printf("%ld %.4f\n", frames, frames ? pixels / windowPixels / double(frames) : 0.0);
    return 0;
}
