// A spin button's model on its own: the arrows and keys that spin it round its limits, the keys
// and characters that edit its text, what it leaves to its owner, and which texts are values.
#include <gtest/gtest.h>

#include <string>

#include "controls/spin_button_model.h"
#include "os2/win.h"

namespace somnara::platform::controls {
namespace {

// A 60x20 control: the arrows take the 13 columns at the right, the up arrow the top half.
constexpr int kWidth = 60, kHeight = 20, kArrowX = 52, kFieldX = 10, kUpY = 3, kDownY = 16;

enum class Input { Press, Key };

// Presses leave the three key members at 0 and keys leave x and y at 0; the input decides which
// group is used.
struct Case {
    const char* what;
    LONG value; // before, with limits 0..10 and the field showing it
    Input input;
    int x, y;                            // Press
    USHORT flags, character, virtualKey; // Key
    LONG valueAfter;
    std::string textAfter;
    SpinReply reply;
};

// Spinning changes the value first and asks through showValue for the field to be rewritten from
// it; typing goes the other way and sets showText, leaving the value alone.
constexpr SpinReply kSpunUp{
    .taken = true, .showValue = true, .redraw = true, .arrow = SPBN_UPARROW, .change = true};
constexpr SpinReply kSpunDown{
    .taken = true, .showValue = true, .redraw = true, .arrow = SPBN_DOWNARROW, .change = true};
constexpr SpinReply kEdited{.taken = true, .showText = true, .redraw = true, .change = true};
// The input is used up and the control repainted, but neither value nor text has changed, so no
// change is reported.
constexpr SpinReply kOnlyShown{.taken = true, .redraw = true};
constexpr USHORT kVirtual = KC_VIRTUALKEY, kChar = KC_CHAR;

// Typing 7 after 4 gives the text "47" although the upper limit is 10: limits are not applied
// while typing, and the value stays 4. Enter goes to the owner even though it carries a character,
// while Space, which also has a virtual key, is handled as typing and refused. Spinning wraps,
// from 10 up to 0 and from 0 down to 10.
const Case kCases[] = {
    {"the up arrow", 4, Input::Press, kArrowX, kUpY, 0, 0, 0, 5, "5", kSpunUp},
    {"the down arrow", 4, Input::Press, kArrowX, kDownY, 0, 0, 0, 3, "3", kSpunDown},
    {"the up arrow at the top wraps to the bottom", 10, Input::Press, kArrowX, kUpY, 0, 0, 0, 0,
     "0", kSpunUp},
    {"the down arrow at the bottom wraps to the top", 0, Input::Press, kArrowX, kDownY, 0, 0, 0, 10,
     "10", kSpunDown},
    {"a press in the field", 4, Input::Press, kFieldX, kUpY, 0, 0, 0, 4, "4", kOnlyShown},
    {"Up", 4, Input::Key, 0, 0, kVirtual, 0, VK_UP, 5, "5", kSpunUp},
    {"Down", 4, Input::Key, 0, 0, kVirtual, 0, VK_DOWN, 3, "3", kSpunDown},
    {"Backspace edits the text, not the value", 4, Input::Key, 0, 0, kVirtual, 0, VK_BACKSPACE, 4,
     "", kEdited},
    {"a digit is typed after the text", 4, Input::Key, 0, 0, kChar, '7', 0, 4, "47", kEdited},
    {"a letter is refused but taken", 4, Input::Key, 0, 0, kChar, 'x', 0, 4, "4", kOnlyShown},
    {"Tab goes to the owner", 4, Input::Key, 0, 0, kVirtual, 0, VK_TAB, 4, "4", {}},
    {"Enter goes to the owner",
     4,
     Input::Key,
     0,
     0,
     kVirtual | kChar,
     '\r',
     VK_NEWLINE,
     4,
     "4",
     {}},
    {"Space is typed like a character", 4, Input::Key, 0, 0, kVirtual | kChar, ' ', VK_SPACE, 4,
     "4", kOnlyShown},
};

TEST(SpinButtonModel, ArrowsKeysAndTypingChangeValueOrTextAndSayWhat) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        SpinButtonModel model;
        // The upper limit comes first. The limits are set before the value because setting them
        // can move a value that lies outside.
        model.SetLimits(10, 0);
        model.value = c.value;
        EditBuffer edit;
        edit.digitsOnly = true;
        // The field starts out showing the value, and typing goes on after it, which is how '7'
        // turns "4" into "47".
        edit.Set(std::to_string(c.value));
        const SpinReply reply = c.input == Input::Press
                                    ? model.Press(c.x, c.y, kWidth, kHeight, edit)
                                    : model.Char(c.flags, c.character, c.virtualKey, edit);
        // The window procedure shows the value afresh when asked to.
        if (reply.showValue) edit.Set(std::to_string(model.value));
        // Value and text are checked apart because they may differ after an edit: Backspace leaves
        // value 4 beside an empty text.
        EXPECT_EQ(model.value, c.valueAfter);
        EXPECT_EQ(edit.text, c.textAfter);
        EXPECT_EQ(reply.taken, c.reply.taken);
        EXPECT_EQ(reply.showValue, c.reply.showValue);
        EXPECT_EQ(reply.showText, c.reply.showText);
        EXPECT_EQ(reply.redraw, c.reply.redraw);
        EXPECT_EQ(reply.arrow, c.reply.arrow);
        EXPECT_EQ(reply.change, c.reply.change);
    }
}

TEST(SpinButtonModel, LimitsKeepTheValueInsideAndDecideWhichTextsAreValues) {
    SpinButtonModel model;
    model.value = 50;
    // The result says whether the value had to move, so the call below, which leaves 20 alone,
    // returns false though it does change the limits.
    EXPECT_TRUE(model.SetLimits(20, 5)) << "50 moves to the upper limit";
    EXPECT_EQ(model.value, 20);
    EXPECT_FALSE(model.SetLimits(30, 5)) << "20 is inside";
    // A value outside the limits is refused and the old one kept; it is not pulled to the nearest
    // limit as SetLimits does.
    EXPECT_FALSE(model.SetValue(31));
    EXPECT_EQ(model.value, 20);
    // The limits themselves are allowed values.
    EXPECT_TRUE(model.SetValue(5));
    struct Text {
        const char* text;
        bool value;
        LONG parsed;
    };
    // The limits in force are now 5 to 30, so "30" passes while "31" and "4" fail. An empty text,
    // a digit followed by a letter and a number too large for a LONG are no values either.
    for (const Text& t :
         {Text{"7", true, 7}, Text{"30", true, 30}, Text{"31", false, 0}, Text{"4", false, 0},
          Text{"", false, 0}, Text{"7x", false, 0}, Text{"99999999999999999999", false, 0}}) {
        // Reset for each text, so that a result left over from an earlier success cannot hide in a
        // failing case, where 0 is expected.
        LONG parsed = 0;
        EXPECT_EQ(model.Parse(t.text, &parsed), t.value) << '"' << t.text << '"';
        EXPECT_EQ(parsed, t.parsed) << '"' << t.text << '"';
    }
}

} // namespace
} // namespace somnara::platform::controls
