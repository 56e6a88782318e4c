// SDL's input events as neutral ones; keys through the one table of sdl_keys.cpp.
#include "display/sdl/sdl_input_event.h"

#include "display/sdl/sdl_keys.h"

namespace somnara::platform::display {

using input::InputEvent;

namespace {

// SDL's mouse buttons as the window system numbers them: 1 left, 2 right, 3 middle, 4 any other.
int SdlButton(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 3;
    default:
        return 4; // other buttons still end a saver but have no message
    }
}

} // namespace

std::optional<InputEvent> SdlInputEvent(const SDL_Event& e, bool altHeld) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        InputEvent::Kind kind = InputEvent::Kind::KeyUp;
        if (e.type == SDL_KEYDOWN)
            kind = e.key.repeat ? InputEvent::Kind::KeyRepeat : InputEvent::Kind::KeyDown;
        return InputEvent{.kind = kind, .key = SdlKeyEvent(e.key.keysym.sym, e.key.keysym.mod)};
    }
    case SDL_TEXTINPUT:
        return InputEvent{.kind = InputEvent::Kind::Text, .text = e.text.text, .altHeld = altHeld};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return InputEvent{.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown
                                                                : InputEvent::Kind::ButtonUp,
                          .button = SdlButton(e.button.button),
                          .x = e.button.x,
                          .yFromTop = e.button.y};
    case SDL_MOUSEMOTION:
        return InputEvent{.kind = InputEvent::Kind::Move,
                          .button1Held = (e.motion.state & SDL_BUTTON_LMASK) != 0,
                          .x = e.motion.x,
                          .yFromTop = e.motion.y};
    default:
        return std::nullopt;
    }
}

} // namespace somnara::platform::display
