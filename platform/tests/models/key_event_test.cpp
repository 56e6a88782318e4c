// The one key model: every source of keys (SDL's events, the dialog scripts' key names, typed
// characters) gives the same WM_CHAR for the same key, and the forms decided once hold.
#include <gtest/gtest.h>

#include <SDL.h>

#include "display/sdl/sdl_keys.h"
#include "input/key_event.h"
#include "os2/win.h"
#include "script/script_parser.h"

namespace somnara::platform {
namespace {

using input::CharMessage;

// These checks do not stop the test, so one wrong message shows all its differing members at once.
void ExpectSame(const CharMessage& a, const CharMessage& b) {
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.character, b.character);
    EXPECT_EQ(a.virtualKey, b.virtualKey);
}

TEST(KeyModel, TheDisplayAndTheScriptsGiveTheSameMessageForEachKey) {
    struct Same {
        int sdlKey;
        int sdlModifiers;
        const char* scriptName;
        CharMessage expected;
    };
    // Enter, Space, Tab and Escape carry both a virtual key and a character, so KC_CHAR alone does
    // not tell typed text from a key. Backspace, Delete and the movement keys carry character 0
    // and no KC_CHAR. Shift with Tab becomes a virtual key of its own, VK_BACKTAB, yet keeps
    // KC_SHIFT and the tab character.
    const Same cases[] = {
        {SDLK_RETURN, 0, "ENTER", {KC_VIRTUALKEY | KC_CHAR, '\r', VK_NEWLINE}},
        {SDLK_SPACE, 0, "SPACE", {KC_VIRTUALKEY | KC_CHAR, ' ', VK_SPACE}},
        {SDLK_TAB, 0, "TAB", {KC_VIRTUALKEY | KC_CHAR, '\t', VK_TAB}},
        {SDLK_TAB, KMOD_LSHIFT, "BACKTAB", {KC_VIRTUALKEY | KC_CHAR | KC_SHIFT, '\t', VK_BACKTAB}},
        {SDLK_ESCAPE, 0, "ESCAPE", {KC_VIRTUALKEY | KC_CHAR, 0x1B, VK_ESC}},
        {SDLK_UP, 0, "UP", {KC_VIRTUALKEY, 0, VK_UP}},
        {SDLK_DOWN, 0, "DOWN", {KC_VIRTUALKEY, 0, VK_DOWN}},
        {SDLK_LEFT, 0, "LEFT", {KC_VIRTUALKEY, 0, VK_LEFT}},
        {SDLK_RIGHT, 0, "RIGHT", {KC_VIRTUALKEY, 0, VK_RIGHT}},
        {SDLK_HOME, 0, "HOME", {KC_VIRTUALKEY, 0, VK_HOME}},
        {SDLK_END, 0, "END", {KC_VIRTUALKEY, 0, VK_END}},
        {SDLK_BACKSPACE, 0, "BACKSPACE", {KC_VIRTUALKEY, 0, VK_BACKSPACE}},
        {SDLK_DELETE, 0, "DELETE", {KC_VIRTUALKEY, 0, VK_DELETE}},
    };
    for (const Same& c : cases) {
        SCOPED_TRACE(c.scriptName);
        // Each source is compared with the written-out message, not with the other source, so a
        // mistake common to both still fails.
        ExpectSame(input::ToCharMessage(display::SdlKeyEvent(c.sdlKey, c.sdlModifiers)),
                   c.expected);
        const auto scripted = script::ParseKeyName(c.scriptName);
        // Must come before the dereference below: an unknown name gives an empty optional.
        ASSERT_TRUE(scripted.has_value());
        ExpectSame(*scripted, c.expected);
    }
}

// The two keys share flags and character; only the virtual key tells them apart, so code that
// looks at '\r' alone treats them alike.
TEST(KeyModel, KeypadEnterIsEnterAndReturnIsNewline) {
    ExpectSame(input::ToCharMessage(display::SdlKeyEvent(SDLK_KP_ENTER, 0)),
               {KC_VIRTUALKEY | KC_CHAR, '\r', VK_ENTER});
    ExpectSame(input::ToCharMessage(display::SdlKeyEvent(SDLK_RETURN, 0)),
               {KC_VIRTUALKEY | KC_CHAR, '\r', VK_NEWLINE});
}

TEST(KeyModel, TypedCharactersAreCharactersButSpaceIsTheSpaceKey) {
    // A typed space takes the form of the Space key, virtual key included, while the typed '7'
    // below has no virtual key at all.
    ExpectSame(input::ToCharMessage(input::TypedCharacter(' ')),
               input::ToCharMessage(display::SdlKeyEvent(SDLK_SPACE, 0)));
    ExpectSame(input::ToCharMessage(input::TypedCharacter('7')), {KC_CHAR, '7', 0});
    // SDL names the letter key the same with or without Shift, so the capital has to come from the
    // modifier. The right Shift is used here and the left one in the table above, so both must
    // count.
    ExpectSame(input::ToCharMessage(display::SdlKeyEvent(SDLK_a, KMOD_RSHIFT)),
               {KC_CHAR | KC_SHIFT, 'A', 0});
    ExpectSame(input::ToCharMessage(display::SdlKeyEvent(SDLK_a, 0)), {KC_CHAR, 'a', 0});
}

TEST(KeyModel, AltAndALetterIsAMnemonicAndUnknownNamesAreNoKeys) {
    const auto alt = script::ParseKeyName("alt+R");
    ASSERT_TRUE(alt.has_value());
    // The modifier's name is matched whatever its case, and the letter is lowered: "alt+R" gives
    // 'r' without KC_SHIFT.
    ExpectSame(*alt, {KC_CHAR | KC_ALT, 'r', 0});
    // A modifier with no letter after it is refused, not read as Alt alone.
    EXPECT_FALSE(script::ParseKeyName("ALT+").has_value());
    EXPECT_FALSE(script::ParseKeyName("RETURNKEY").has_value());
    // A key without a translation gives an empty message on the display's side, where the script
    // parser gives no value.
    ExpectSame(input::ToCharMessage(display::SdlKeyEvent(SDLK_F1, 0)), {});
}

} // namespace
} // namespace somnara::platform
