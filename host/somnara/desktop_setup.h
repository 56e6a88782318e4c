// The desktop a saving command runs on: the host's --headless and --screen with the command's
// --depth, and the screenshot of it.
#pragma once

#include <string>

#include "host_options.h"

namespace somnara::host {

// Chooses the desktop before the window system starts.
// unpaced: off-screen frames as fast as they come (recordings, measurements), not at 60 Hz.
void ConfigureDesktop(const HostOptions& options, int depth, bool unpaced);

// Ends the command with status 2 and a line saying so when the display it needs cannot be used
// (none is named, or the one named has no server). Headless asked for needs none.
void RequireDisplay(const std::string& command);

// Checks before a run that FILE.png can be written, so that a run is not wasted (exit 2).
void CheckScreenshotPath(const std::string& path);

// The whole desktop as the user sees it; false with the reason when it cannot be written.
bool SaveScreenshot(const std::string& path, std::string* error);

} // namespace somnara::host
