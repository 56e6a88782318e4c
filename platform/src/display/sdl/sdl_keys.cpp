// SDL's key codes as neutral key events: the table from this display's events to the key model.
#include "display/sdl/sdl_keys.h"

#include <SDL.h>

namespace somnara::platform::display {

// Turns an SDL key code and modifier mask into a key event: named keys are looked up first,
// printable ASCII becomes a character, and other keys yield only the modifiers.
input::KeyEvent SdlKeyEvent(int key, int mods) {
    using input::Key;
    const bool shift = mods & KMOD_SHIFT, alt = mods & KMOD_ALT;
    struct Named {
        int sdlKey;
        Key key;
    };
    static const Named kNamed[] = {
        {SDLK_TAB, Key::Tab},       {SDLK_RETURN, Key::Return}, {SDLK_KP_ENTER, Key::KeypadEnter},
        {SDLK_ESCAPE, Key::Escape}, {SDLK_SPACE, Key::Space},   {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right},   {SDLK_UP, Key::Up},         {SDLK_DOWN, Key::Down},
        {SDLK_HOME, Key::Home},     {SDLK_END, Key::End},       {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_DELETE, Key::Delete},
    };
    for (const Named& n : kNamed)
        if (n.sdlKey == key) return {.key = n.key, .shift = shift, .alt = alt};
    // Space (32) and Delete (127) fall just outside this range; the table has already returned
    // them.
    if (key > ' ' && key < 127) {
        char c = (char)key;
        // Shift with 'a' (97) gives 'A' (65); shifted digits and punctuation keep the code passed
        // in.
        if (shift && c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
        return {.key = Key::Character, .character = c, .shift = shift, .alt = alt};
    }
    return {.shift = shift, .alt = alt};
}

} // namespace somnara::platform::display
