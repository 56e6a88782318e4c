// The window system's form of each key.
#include "input/key_event.h"

#include "os2/win.h"

namespace somnara::platform::input {

namespace {

// FormOf fills both halves and ToCharMessage turns them into flags; 0 in a half means the key has
// none, so that half's flag stays clear.
struct CharForm {
    USHORT virtualKey;
    USHORT character;
};

CharForm FormOf(const KeyEvent& event) {
    switch (event.key) {
    case Key::Unnamed:
        return {0, 0};
    case Key::Character:
        // The step through unsigned char stops sign extension where char is signed: byte 0xE9
        // becomes 0x00E9, not 0xFFE9.
        return {0, (USHORT)(unsigned char)event.character};
    case Key::Space:
        return {VK_SPACE, ' '};
    case Key::Return:
        return {VK_NEWLINE, '\r'};
    case Key::KeypadEnter:
        return {VK_ENTER, '\r'};
    case Key::Tab:
        return {USHORT(event.shift ? VK_BACKTAB : VK_TAB), '\t'};
    case Key::Escape:
        return {VK_ESC, 0x1B};
    case Key::Up:
        return {VK_UP, 0};
    case Key::Down:
        return {VK_DOWN, 0};
    case Key::Left:
        return {VK_LEFT, 0};
    case Key::Right:
        return {VK_RIGHT, 0};
    case Key::Home:
        return {VK_HOME, 0};
    case Key::End:
        return {VK_END, 0};
    case Key::Backspace:
        return {VK_BACKSPACE, 0};
    case Key::Delete:
        return {VK_DELETE, 0};
    }
    // Reached only by a value outside the enumerators, which is then treated like Unnamed.
    return {0, 0};
}

} // namespace

CharMessage ToCharMessage(const KeyEvent& event) {
    const CharForm form = FormOf(event);
    CharMessage message;
    message.virtualKey = form.virtualKey;
    message.character = form.character;
    // Shift+Tab, for example, gives KC_VIRTUALKEY, KC_CHAR and KC_SHIFT with VK_BACKTAB and '\t',
    // while an Unnamed key carries at most KC_SHIFT and KC_ALT.
    message.flags = USHORT((form.virtualKey ? KC_VIRTUALKEY : 0) | (form.character ? KC_CHAR : 0) |
                           (event.shift ? KC_SHIFT : 0) | (event.alt ? KC_ALT : 0));
    return message;
}

// Shift and alt stay false in the result, so a caller that knows Alt was held has to set it
// afterwards.
KeyEvent TypedCharacter(char character) {
    if (character == ' ') return {.key = Key::Space};
    return {.key = Key::Character, .character = character};
}

bool Confirms(USHORT virtualKey) {
    return virtualKey == VK_NEWLINE || virtualKey == VK_ENTER;
}

} // namespace somnara::platform::input
