// damage-count: counts the frames drawn into an X window over a time, as X Damage reports them.
//   damage-count WINDOW SECONDS        prints the frame count
#include <cstdio>

#include "damage_watch.h"

int main(int argc, char** argv) {
    const DamageWatch watch = OpenDamageWatch(argc, argv, "damage-count");
    // One report per non-empty damage, taken away at once so that the next drawing reports again.
    const Damage damage = XDamageCreate(watch.display, watch.window, XDamageReportNonEmpty);
    XSync(watch.display, False);
    const long frames = WatchDamage(watch, [&](const XDamageNotifyEvent&) {
        XDamageSubtract(watch.display, damage, None, None);
        XFlush(watch.display);
    });
    std::printf("%ld\n", frames);
    return 0;
}
