// A person's input to a dialog as messages for its frame.
#include "dialog/frame_input.h"

#include <cctype>

#include "os2/win.h"

namespace somnara::platform::dialog {

namespace {

using input::InputEvent;
using input::Key;

// The keys a dialog takes as they go down and as they repeat; the others come as typed text.
constexpr Key kDialogKeys[] = {
    Key::Tab,  Key::Return, Key::KeypadEnter, Key::Escape, Key::Up,        Key::Down,
    Key::Left, Key::Right,  Key::Home,        Key::End,    Key::Backspace, Key::Delete,
};

bool IsDialogKey(Key key) {
    for (Key k : kDialogKeys)
        if (k == key) return true;
    return false;
}

FrameMessage Char(const input::KeyEvent& key) {
    const input::CharMessage m = input::ToCharMessage(key);
    return {WM_CHAR, MPFROMSHORT(m.flags), MPFROM2SHORT(m.character, m.virtualKey)};
}

void AddKey(const InputEvent& e, std::vector<FrameMessage>& out) {
    if (IsDialogKey(e.key.key)) {
        out.push_back(Char({.key = e.key.key, .shift = e.key.shift}));
        return;
    }
    const auto c = (unsigned char)e.key.character;
    if (e.kind == InputEvent::Kind::KeyDown && e.key.alt && e.key.key == Key::Character &&
        std::isalnum(c))
        out.push_back(
            Char({.key = Key::Character, .character = (char)std::tolower(c), .alt = true}));
}

void AddText(const InputEvent& e, std::vector<FrameMessage>& out) {
    if (e.altHeld) return; // Alt and a key is a mnemonic, taken from the key itself
    for (char c : e.text)
        if (c >= 0x20 && c < 0x7F) out.push_back(Char(input::TypedCharacter(c)));
}

} // namespace

std::vector<FrameMessage> DialogFrameMessages(const InputEvent& e, int frameHeight) {
    std::vector<FrameMessage> out;
    const MPARAM at = MPFROM2SHORT((SHORT)e.x, (SHORT)(frameHeight - 1 - e.yFromTop));
    switch (e.kind) {
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyRepeat:
        AddKey(e, out);
        break;
    case InputEvent::Kind::KeyUp:
        break;
    case InputEvent::Kind::Text:
        AddText(e, out);
        break;
    case InputEvent::Kind::ButtonDown:
        if (e.button == 1) out.push_back({WM_BUTTON1DOWN, at, nullptr});
        break;
    case InputEvent::Kind::ButtonUp:
        if (e.button == 1) out.push_back({WM_BUTTON1UP, at, nullptr});
        break;
    case InputEvent::Kind::Move:
        if (e.button1Held) out.push_back({WM_MOUSEMOVE, at, nullptr});
        break;
    }
    return out;
}

} // namespace somnara::platform::dialog
