// Internal: the display thread, the only code that calls SDL's video and event functions. It
// opens the backend, keeps the backend's windows in line with the window system's top-level
// windows, shows their surfaces (paced to the refresh on screen), draws windows hosted by Dear
// ImGui and routes input.
#pragma once

#include <cstdint>
#include <functional>

#include "display/backend.h"

namespace somnara::platform::display {

// Starts the display when it has not started yet and waits until the desktop is known.
void EnsureDisplay();
// Runs task on the display thread and waits for it (runs it at once on the display thread).
void RunOnDisplayThread(const std::function<void()>& task);
// The backend in use; display thread only.
Backend& CurrentBackend();
// Input a person gave (a key, a button, a real mouse move).
void NoteUserInput();
// How often the host cleared the input seen; a change means the pointer's rest is found anew.
uint64_t UserInputClears();
// Asks the display thread to draw Dear ImGui windows again soon.
void WakeDisplay();
// Brings the display thread's loop round once, to look at input that reached the backend by a
// way its descriptors do not show. Any thread, any lock held.
void WakeDisplayLoop();

} // namespace somnara::platform::display
