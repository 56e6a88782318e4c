// The desktop a saving command runs on, and its screenshot.
#include "desktop_setup.h"

#include <filesystem>

#include "printable.h"
#include "somnara/display.h"
#include "somnara/files.h"

namespace somnara::host {

void ConfigureDesktop(const HostOptions& options, int depth, bool unpaced) {
    platform::DisplayOptions display;
    display.headless = options.headless;
    display.width = options.screenWidth;
    display.height = options.screenHeight;
    display.depth = depth;
    display.unpaced = unpaced;
    // Already started (another command of this process chose it): that desktop stays.
    platform::ConfigureDisplay(display);
}

void RequireDisplay(const std::string& command) {
    const std::string problem = platform::DisplayProblem();
    if (!problem.empty())
        throw HostError(2, command + ": " + problem + "; --headless runs on an off-screen desktop");
}

void CheckScreenshotPath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file(path);
    // A bare "shot.png" has no parent path, so the folder to check becomes the current one.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string quoted = "--screenshot " + Printable(path);
    // "shots/" has an empty file name and is refused here, as is an existing folder. The
    // error-code overload makes a missing path count as no folder instead of throwing.
    if (file.filename().empty() || fs::is_directory(file, error))
        throw HostError(2, quoted + ": expected a file name such as shot.png");
    if (!fs::is_directory(folder, error))
        throw HostError(2, quoted + ": there is no folder " + Printable(folder.string()));
    // The picture replaces a file or a link there, but never a FIFO or a device.
    std::string reason;
    if (!platform::TargetIsReplaceable(path, &reason))
        throw HostError(2, quoted + ": " + reason + "; expected a file name such as shot.png");
}

bool SaveScreenshot(const std::string& path, std::string* error) {
    std::string reason; // names the file
    if (platform::ScreenshotDesktop(path.c_str(), &reason)) return true;
    if (error) *error = "--screenshot " + Printable(reason);
    return false;
}

} // namespace somnara::host
