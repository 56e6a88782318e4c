// Internal: the one key model. Each source of keys (a display's events, the dialog-script driver)
// says which key it saw as a neutral KeyEvent, through its own table; how a key becomes the
// window system's WM_CHAR (virtual key, character, flags) is decided here once: Return is
// VK_NEWLINE and keypad Enter VK_ENTER (both confirm), Space is the virtual key VK_SPACE with the
// character ' ', Shift+Tab is VK_BACKTAB.
#pragma once

#include "os2/types.h"

namespace somnara::platform::input {

enum class Key {
    Unnamed,   // a key the window system has no name for
    Character, // a printable character: KeyEvent::character
    Space,
    Return,
    KeypadEnter,
    Tab,
    Escape,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    Backspace,
    Delete,
};

struct KeyEvent {
    Key key = Key::Unnamed;
    char character = 0; // Key::Character: the character typed, Shift already applied
    bool shift = false;
    bool alt = false;
};

// A key as WM_CHAR carries it: mp1's flags (KC_*) and mp2's character and virtual key.
struct CharMessage {
    USHORT flags = 0;
    USHORT character = 0;
    USHORT virtualKey = 0;
};

CharMessage ToCharMessage(const KeyEvent& event);

// A typed printable character: Space for ' ', else Key::Character.
KeyEvent TypedCharacter(char character);

// Whether a virtual key confirms (presses the default button, closes an open list): Return and
// keypad Enter alike.
bool Confirms(USHORT virtualKey);

} // namespace somnara::platform::input
