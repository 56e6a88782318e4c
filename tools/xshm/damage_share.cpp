// xshm-damage-share: how much of an X window a program draws per frame, as X Damage reports each
// drawing request's rectangle.
//   xshm-damage-share WINDOW SECONDS   prints frames and the mean share of the window per frame
// Rectangles of one frame that overlap count twice, which a program's puts do not.
#include <cstdio>

#include "damage_watch.h"

int main(int argc, char** argv) {
    const DamageWatch watch = OpenDamageWatch(argc, argv, "xshm-damage-share");
    XWindowAttributes attributes;
    XGetWindowAttributes(watch.display, watch.window, &attributes);
    const double windowPixels = double(attributes.width) * attributes.height;

    XDamageCreate(watch.display, watch.window, XDamageReportRawRectangles);
    XSync(watch.display, False);
    double pixels = 0;
    const long frames = WatchDamage(watch, [&](const XDamageNotifyEvent& damage) {
        pixels += double(damage.area.width) * damage.area.height;
    });
    std::printf("%ld %.4f\n", frames, frames ? pixels / windowPixels / double(frames) : 0.0);
    return 0;
}
