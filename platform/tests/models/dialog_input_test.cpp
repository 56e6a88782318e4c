// A person's input to a dialog, from SDL's events through the one key table to the messages the
// dialog's frame gets: each key, typed character and mouse event gives what it gave when ImGui's
// state was polled once a frame, and a key gives the very message the dialog scripts post for it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "dialog/frame_input.h"
#include "display/sdl/sdl_input_event.h"
#include "os2/win.h"
#include "script/script_parser.h"

namespace somnara::platform {
namespace {

using dialog::FrameMessage;

// Incoming events count y down from the top, while the expected messages count it up from the
// bottom as height - 1 - y. With a height of 100, y 5 becomes 94 and y 99 becomes 0.
constexpr int kFrameHeight = 100;

// The event starts zeroed, so a field not set here, such as the scancode, reads as 0. Only the key
// symbol tells one row's key from another's.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}
SDL_Event Down(SDL_Keycode sym, Uint16 mod = 0) {
    return Key(SDL_KEYDOWN, sym, mod);
}
// SDL reports a held key as further SDL_KEYDOWN events with a nonzero repeat field, not as an
// event type of its own.
SDL_Event Repeat(SDL_Keycode sym, Uint16 mod = 0) {
    return Key(SDL_KEYDOWN, sym, mod, 1);
}
SDL_Event Up(SDL_Keycode sym, Uint16 mod = 0) {
    return Key(SDL_KEYUP, sym, mod);
}
// The copy stops one byte short of the array, and the zeroed event supplies the terminator, so a
// longer text would be cut but still end properly.
SDL_Event Text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}
SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// The state is a mask of the buttons held during the motion, so callers pass SDL_BUTTON_LMASK here
// where Button takes SDL_BUTTON_LEFT.
SDL_Event Motion(int x, int y, Uint32 state) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = state;
    return e;
}

// MPFROMSHORT leaves the upper half of mp1 zero. As mp1 is compared whole, a repeat count or scan
// code there would fail the row.
FrameMessage Char(USHORT flags, USHORT character, USHORT virtualKey) {
    return {WM_CHAR, MPFROMSHORT(flags), MPFROM2SHORT(character, virtualKey)};
}
FrameMessage Mouse(ULONG msg, int x, int yUp) {
    return {msg, MPFROM2SHORT(x, yUp), nullptr};
}

// Keys that also stand for a character, such as Tab, carry both flags; arrows, Backspace and
// Delete carry KC_VIRTUALKEY alone, with character 0.
constexpr USHORT kVk = KC_VIRTUALKEY, kVkChar = KC_VIRTUALKEY | KC_CHAR;

// One event and the exact messages it must give, in order. An empty list means the event is
// accepted as input but the frame gets nothing. The Alt state is separate because SDL's text event
// has no modifier field.
struct Case {
    const char* what;
    SDL_Event event;
    bool altHeld; // as of the latest key event (for typed text)
    std::vector<FrameMessage> expected;
    const char* scriptKey = nullptr; // the script's `key` name that posts the same message
};

TEST(DialogInput, EachEventGivesTheFrameTheMessagesItGaveBefore) {
    // Some rows work as pairs. Alt+R gives its message from the key press, and the text "r"
    // arriving with Alt held gives none, so one stroke isn't delivered twice. A repeated Tab
    // counts again, but a repeated Alt+R doesn't. Text gives one message for each accepted
    // character: "~7" gives two, the two UTF-8 bytes of e acute none. A drag outside the window
    // isn't clamped: y 120 becomes 100 - 1 - 120 = -21.
    const Case cases[] = {
        {"Tab", Down(SDLK_TAB), false, {Char(kVkChar, '\t', VK_TAB)}, "TAB"},
        {"Shift+Tab",
         Down(SDLK_TAB, KMOD_LSHIFT),
         false,
         {Char(kVkChar | KC_SHIFT, '\t', VK_BACKTAB)},
         "BACKTAB"},
        {"Tab repeated", Repeat(SDLK_TAB), false, {Char(kVkChar, '\t', VK_TAB)}, "TAB"},
        {"Return", Down(SDLK_RETURN), false, {Char(kVkChar, '\r', VK_NEWLINE)}, "ENTER"},
        {"keypad Enter", Down(SDLK_KP_ENTER), false, {Char(kVkChar, '\r', VK_ENTER)}},
        {"Escape", Down(SDLK_ESCAPE), false, {Char(kVkChar, 0x1B, VK_ESC)}, "ESCAPE"},
        {"Up", Down(SDLK_UP), false, {Char(kVk, 0, VK_UP)}, "UP"},
        {"Down", Down(SDLK_DOWN), false, {Char(kVk, 0, VK_DOWN)}, "DOWN"},
        {"Left", Down(SDLK_LEFT), false, {Char(kVk, 0, VK_LEFT)}, "LEFT"},
        {"Right repeated", Repeat(SDLK_RIGHT), false, {Char(kVk, 0, VK_RIGHT)}, "RIGHT"},
        {"Home", Down(SDLK_HOME), false, {Char(kVk, 0, VK_HOME)}, "HOME"},
        {"End", Down(SDLK_END), false, {Char(kVk, 0, VK_END)}, "END"},
        {"Backspace", Down(SDLK_BACKSPACE), false, {Char(kVk, 0, VK_BACKSPACE)}, "BACKSPACE"},
        {"Delete", Down(SDLK_DELETE), false, {Char(kVk, 0, VK_DELETE)}, "DELETE"},
        {"Shift+Right keeps Shift",
         Down(SDLK_RIGHT, KMOD_RSHIFT),
         false,
         {Char(kVk | KC_SHIFT, 0, VK_RIGHT)}},
        {"Alt+Down is Down", Down(SDLK_DOWN, KMOD_LALT), false, {Char(kVk, 0, VK_DOWN)}},
        {"a release", Up(SDLK_TAB), false, {}},
        {"a letter's key: its text comes", Down(SDLK_a), false, {}},
        {"Space's key: its text comes", Down(SDLK_SPACE), false, {}},
        {"F1", Down(SDLK_F1), false, {}},
        {"Alt+R", Down(SDLK_r, KMOD_LALT), true, {Char(KC_CHAR | KC_ALT, 'r', 0)}, "ALT+R"},
        {"Alt+Shift+R",
         Down(SDLK_r, KMOD_LALT | KMOD_LSHIFT),
         true,
         {Char(KC_CHAR | KC_ALT, 'r', 0)},
         "ALT+r"},
        {"right Alt+7", Down(SDLK_7, KMOD_RALT), true, {Char(KC_CHAR | KC_ALT, '7', 0)}, "ALT+7"},
        {"Alt+R repeated", Repeat(SDLK_r, KMOD_LALT), true, {}},
        {"Alt+minus", Down(SDLK_MINUS, KMOD_LALT), true, {}},
        {"typed a", Text("a"), false, {Char(KC_CHAR, 'a', 0)}},
        {"typed A", Text("A"), false, {Char(KC_CHAR, 'A', 0)}},
        {"typed space", Text(" "), false, {Char(kVkChar, ' ', VK_SPACE)}, "SPACE"},
        {"typed ~ and 7", Text("~7"), false, {Char(KC_CHAR, '~', 0), Char(KC_CHAR, '7', 0)}},
        {"typed e acute", Text("\xC3\xA9"), false, {}},
        {"typed with Alt held", Text("r"), true, {}},
        {"left press",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 5),
         false,
         {Mouse(WM_BUTTON1DOWN, 10, 94)}},
        {"left release",
         Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 99),
         false,
         {Mouse(WM_BUTTON1UP, 0, 0)}},
        {"right press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 5), false, {}},
        {"a drag", Motion(30, 40, SDL_BUTTON_LMASK), false, {Mouse(WM_MOUSEMOVE, 30, 59)}},
        {"a drag out of the window",
         Motion(-3, 120, SDL_BUTTON_LMASK),
         false,
         {Mouse(WM_MOUSEMOVE, -3, -21)}},
        {"a move", Motion(30, 40, 0), false, {}},
        {"a move with the right button", Motion(30, 40, SDL_BUTTON_RMASK), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto event = display::SdlInputEvent(c.event, c.altHeld);
        // This holds for the rows that expect no messages too: a release or a plain move still
        // converts to an event, and DialogFrameMessages is what drops it.
        ASSERT_TRUE(event.has_value());
        const std::vector<FrameMessage> got = dialog::DialogFrameMessages(*event, kFrameHeight);
        // A differing count ends the whole test here, which keeps the loop below from indexing
        // past the expected list.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].msg, c.expected[i].msg) << i;
            EXPECT_EQ(got[i].mp1, c.expected[i].mp1) << i;
            EXPECT_EQ(got[i].mp2, c.expected[i].mp2) << i;
        }
        // Rows with a script name are also held against the script parser, so typed and scripted
        // keys can't drift apart. "ALT+R" and "ALT+r" must both parse to the character 'r', as
        // both rows expect it.
        if (!c.scriptKey) continue;
        const auto scripted = script::ParseKeyName(c.scriptKey);
        ASSERT_TRUE(scripted.has_value());
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].mp1, MPFROMSHORT(scripted->flags));
        EXPECT_EQ(got[0].mp2, MPFROM2SHORT(scripted->character, scripted->virtualKey));
    }
}

// Unlike a release, which converts and then gives no messages, these events must yield no input
// event at all.
TEST(DialogInput, WindowEventsAndWheelsAreNoInput) {
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    EXPECT_FALSE(display::SdlInputEvent(window, false).has_value());
    EXPECT_FALSE(display::SdlInputEvent(wheel, false).has_value());
}

} // namespace
} // namespace somnara::platform
