// Internal: what a person does in a window, as a display saw it and in no display's terms: a key
// going down, repeated by the window system while held, or going up; typed text; and the mouse
// buttons and moves, at window pixels from the top-left corner.
#pragma once

#include <string>

#include "input/key_event.h"

namespace somnara::platform::input {

struct InputEvent {
    enum class Kind { KeyDown, KeyRepeat, KeyUp, Text, ButtonDown, ButtonUp, Move };
    Kind kind = Kind::KeyDown;
    KeyEvent key = {};        // KeyDown, KeyRepeat, KeyUp
    std::string text = {};    // Text: as typed, UTF-8
    bool altHeld = false;     // Text: Alt was held as it was typed
    int button = 0;           // ButtonDown, ButtonUp: 1 left, 2 right, 3 middle, 4 any other
    bool button1Held = false; // Move: the left button is down
    int x = 0, yFromTop = 0;  // the pointer's place: ButtonDown, ButtonUp, Move
};

} // namespace somnara::platform::input
