// The display loop's wake-up and its one poll.
#include "display/wake_event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace somnara::platform::display {

WakeEvent::WakeEvent() : descriptor_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (descriptor_ < 0) {
        // Without it no other thread could reach the display: nothing would work.
        std::perror("platform: display: eventfd");
        std::abort();
    }
}

WakeEvent::~WakeEvent() {
    close(descriptor_);
}

void WakeEvent::Wake() const {
    const uint64_t one = 1;
    // Fails only when the count is full, and then the loop is awake anyway.
    [[maybe_unused]] ssize_t written = write(descriptor_, &one, sizeof one);
}

void WakeEvent::SleepUntil(const std::vector<int>& descriptors,
                           std::chrono::steady_clock::time_point deadline) {
    thread_local std::vector<pollfd> fds;
    fds.assign(1, pollfd{descriptor_, POLLIN, 0});
    for (int d : descriptors)
        fds.push_back(pollfd{d, POLLIN, 0});
    timespec timeout{};
    timespec* wait = nullptr; // no deadline: until something wakes the loop
    if (deadline != std::chrono::steady_clock::time_point::max()) {
        const auto left = std::max(deadline - std::chrono::steady_clock::now(),
                                   std::chrono::steady_clock::duration::zero());
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timeout.tv_sec = time_t(ns / 1000000000);
        timeout.tv_nsec = long(ns % 1000000000);
        wait = &timeout;
    }
    // The timeout is kept to the nanosecond: the loop never wakes before the deadline.
    if (ppoll(fds.data(), fds.size(), wait, nullptr) < 0) {
        if (errno != EINTR) std::perror("platform: display: ppoll");
        fds[0].revents = POLLIN; // unknown: the wake-ups are taken all the same
    }
    if (fds[0].revents == 0) return;
    uint64_t count;
    [[maybe_unused]] ssize_t taken = read(descriptor_, &count, sizeof count);
}

} // namespace somnara::platform::display
