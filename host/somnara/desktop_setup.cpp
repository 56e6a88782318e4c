// The desktop a saving command runs on, and its screenshot.
#include "desktop_setup.h"

#include <filesystem>

#include "somnara/display.h"

namespace somnara::host {

namespace {
constexpr int kLargestDepth = 32;
}

void AddFaultAndDepthOptions(CLI::App& command, ULONG& faultAfter, int& depth) {
    command
        .add_option("--fault-after", faultAfter,
                    "make the N-th image-buffer access fault (proves the crash path)")
        ->type_name("N");
    command.add_option("--depth", depth, "colour depth of the off-screen desktop (default 32)")
        ->type_name("BITS");
}

void ConfigureDesktop(const HostOptions& options, int depth, bool unpaced) {
    if (depth < 1 || depth > kLargestDepth)
        throw HostError(2,
                        "--depth " + std::to_string(depth) + ": expected 1 to 32 bits per pixel");
    platform::DisplayOptions display;
    display.headless = options.headless;
    display.width = options.screenWidth;
    display.height = options.screenHeight;
    display.depth = depth;
    display.unpaced = unpaced;
    // Already started (another command of this process chose it): that desktop stays.
    platform::ConfigureDisplay(display);
}

void CheckScreenshotPath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file(path);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (file.filename().empty() || fs::is_directory(file, error))
        throw HostError(2, "--screenshot " + path + ": expected a file name such as shot.png");
    if (!fs::is_directory(folder, error))
        throw HostError(2, "--screenshot " + path + ": there is no folder " + folder.string());
}

bool SaveScreenshot(const std::string& path, std::string* error) {
    if (platform::ScreenshotDesktop(path.c_str())) return true;
    if (error) *error = path + ": the screenshot could not be written";
    return false;
}

} // namespace somnara::host
