// Internal: SDL's events of a window that takes a person's input directly (a dialog's) as neutral
// input events.
#pragma once

#include <SDL.h>

#include <optional>

#include "input/input_event.h"

namespace somnara::platform::display {

// The event as a neutral one, or none for the others (window events, wheels). altHeld says whether
// Alt is down as of the latest key event: typed text carries no modifiers of its own.
std::optional<input::InputEvent> SdlInputEvent(const SDL_Event& event, bool altHeld);

} // namespace somnara::platform::display
