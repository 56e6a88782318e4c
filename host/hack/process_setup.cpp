// Standard descriptors and the state folder of a screen-saver program.
#include "process_setup.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "option_parser.h"

namespace somnara::host {

namespace {

// Prepares two things in the process: its standard descriptors and its working folder, with no
// state shared between them. The folder comes from an absolute XDG_STATE_HOME, or else from a home
// folder taken from HOME or the password entry. An empty path travels up as the sign that neither
// gave one.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0') return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "";
}

std::filesystem::path StateFolder() {
    // Relative values of XDG_STATE_HOME are invalid and ignored.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::filesystem::path(state) / "somnara";
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    return std::filesystem::path(home) / ".local" / "state" / "somnara";
}

} // namespace

void OpenClosedStandardDescriptors() {
    for (;;) {
        // open returns the lowest free descriptor, so each pass fills one gap: with 0 and 2
        // closed, the passes get 0, then 2, then a higher one that is closed again.
        const int fd = open("/dev/null", O_RDWR);
        if (fd < 0) return;
        if (fd > STDERR_FILENO) {
            close(fd);
            return;
        }
    }
}

std::string EnterStateFolder() {
    const std::filesystem::path folder = StateFolder();
    if (folder.empty()) return "no home folder to keep the state folder in";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return Quoted(folder.string()) + ": " + error.message();
    if (chdir(folder.c_str()) != 0) return Quoted(folder.string()) + ": " + std::strerror(errno);
    return "";
}

} // namespace somnara::host
