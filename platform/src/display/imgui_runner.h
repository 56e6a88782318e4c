// Internal: the display thread's side of ImGui hosting (see imgui_host.h).
#pragma once

#include "display/backend.h"
#include "input/input_event.h"

namespace somnara::platform::display {

bool IsHosted(HWND topLevel); // any thread
// Display thread only:
void DrawHostedWindows(Backend& backend, bool force);
// Hands a person's input in the window to its input taker, if it has one.
void GiveHostedInput(HWND topLevel, const input::InputEvent& event);
void ForgetUnhosted();
void ShutDownHosting();

} // namespace somnara::platform::display
