// Internal: the display thread's side of ImGui hosting (see imgui_host.h).
#pragma once

#include <vector>

#include "display/backend.h"

namespace somnara::platform::display {

bool IsHosted(HWND topLevel); // any thread
// Display thread only:
void DrawHostedWindows(Backend& backend, bool force);
// Runs feed with the window's ImGui context current; nothing before its first frame.
void FeedHosted(HWND topLevel, const std::function<void()>& feed);
void ForgetUnhosted(Backend& backend);
void ShutDownHosting(Backend& backend);

} // namespace somnara::platform::display
