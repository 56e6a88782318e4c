// Internal: the display thread's side of ImGui hosting (see imgui_host.h).
#pragma once

#include <vector>

#include "display/backend.h"

namespace somnara::platform::display {

bool IsHosted(HWND topLevel); // any thread
// Display thread only:
void DrawHostedWindows(Backend& backend, bool force);
bool FeedHostedEvent(HWND topLevel, const SDL_Event& event);
void ForgetUnhosted(const std::vector<TopLevelView>& views);
void ShutDownHosting();

} // namespace somnara::platform::display
