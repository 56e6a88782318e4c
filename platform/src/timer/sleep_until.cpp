// Sleeping to an absolute deadline, so interruptions neither shorten nor stretch the wait.
#include "timer/sleep_until.h"

#include <time.h>

#include <cerrno>

namespace somnara::platform::timer {

void SleepMilliseconds(ULONG milliseconds) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

} // namespace somnara::platform::timer
