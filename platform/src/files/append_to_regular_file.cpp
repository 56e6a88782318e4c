// Appending to a log file from anywhere, a fault handler included.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "somnara/files.h"

namespace somnara::platform {

bool AppendToRegularFile(const char* path, const char* data, size_t size) {
    // O_NONBLOCK: opening a FIFO without a reader would otherwise wait for one.
    const int descriptor = open(
        path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor < 0) return false;
    struct stat info {};
    bool appended = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
    while (appended && size > 0) {
        const ssize_t written = write(descriptor, data, size);
        if (written < 0 && errno == EINTR) continue;
        appended = written > 0;
        if (appended) {
            data += written;
            size -= static_cast<size_t>(written);
        }
    }
    close(descriptor);
    return appended;
}

} // namespace somnara::platform
