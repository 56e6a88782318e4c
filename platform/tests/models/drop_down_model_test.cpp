// A drop-down list's model on its own: what button 1 and the keys do to an open or closed list of
// five items with three rows, which item it chooses, and where the open list scrolls.
#include <gtest/gtest.h>

#include "controls/drop_down_model.h"
#include "os2/win.h"

namespace somnara::platform::controls {
namespace {

// With five items and three rows, the furthest the list can scroll with its rows full is 5 - 3 =
// 2, which is why 2 is the largest topIndexAfter in the cases.
constexpr int kRows = 3;
// The pixel row, from the control's top, in the middle of the field and of an item row.
constexpr int kField = kDropFieldHeight / 2;
// The row counts from 0 among the visible rows, not among the items: with topIndex 1, Row(2) hits
// item 1 + 2 = 3. Row(kRows) is the first row position below the open list.
constexpr int Row(int row) {
    return kDropFieldHeight + row * kDropItemHeight + kDropItemHeight / 2;
}

enum class Input { Press, Key };

// The current item is no part of the model: it is passed in with each input, and a choice comes
// back only in the reply.
struct Case {
    const char* what;
    bool dropped; // before, with the list scrolled to topIndex
    int topIndex;
    int current; // the item the text shows, -1 for none
    Input input;
    int value; // Press: pixel row; Key: VK_*
    DropDownReply reply;
    bool droppedAfter;
    int topIndexAfter;
};

// The chosen member keeps its default here, so these cases also check that opening or closing
// alone reports no item.
constexpr DropDownReply kOpenedOrClosed{.taken = true, .redraw = true};
// Leaves redraw at its default: a key that chooses on a closed list changes nothing the list
// itself must repaint. The press on an item needs its own reply, because it also closes the list
// and so asks for a redraw.
constexpr DropDownReply Chose(int index) {
    return {.taken = true, .chosen = index};
}

// Opening with item 4 current scrolls to 4 - 3 + 1 = 2, so that item 4 lands on the last row. Up
// and Down stop at the ends instead of wrapping, but the key still counts as taken. Escape and
// Enter are taken only while the list is open, and Tab is left to the owner even then, with the
// list staying open.
const Case kCases[] = {
    {"a press on the field opens the list", false, 0, 1, Input::Press, kField, kOpenedOrClosed,
     true, 0},
    {"opening scrolls the current item into view", false, 0, 4, Input::Press, kField,
     kOpenedOrClosed, true, 2},
    {"a press on the field closes the open list", true, 0, 1, Input::Press, kField, kOpenedOrClosed,
     false, 0},
    {"a press on an item closes and chooses",
     true,
     1,
     1,
     Input::Press,
     Row(2),
     {.taken = true, .redraw = true, .chosen = 3},
     false,
     1},
    {"a press below the rows chooses nothing",
     true,
     0,
     1,
     Input::Press,
     Row(kRows),
     {.taken = true},
     true,
     0},
    {"a press below the closed field does nothing",
     false,
     0,
     1,
     Input::Press,
     Row(0),
     {.taken = true},
     false,
     0},
    {"Down chooses the next item", false, 0, 1, Input::Key, VK_DOWN, Chose(2), false, 0},
    {"Up chooses the previous item", false, 0, 1, Input::Key, VK_UP, Chose(0), false, 0},
    {"Down without a current item chooses the first", false, 0, -1, Input::Key, VK_DOWN, Chose(0),
     false, 0},
    {"Up without a current item chooses the first", false, 0, -1, Input::Key, VK_UP, Chose(0),
     false, 0},
    {"Down at the last item chooses nothing",
     false,
     0,
     4,
     Input::Key,
     VK_DOWN,
     {.taken = true},
     false,
     0},
    {"Up at the first item chooses nothing",
     false,
     0,
     0,
     Input::Key,
     VK_UP,
     {.taken = true},
     false,
     0},
    {"Home", false, 0, 3, Input::Key, VK_HOME, Chose(0), false, 0},
    {"End", false, 0, 1, Input::Key, VK_END, Chose(4), false, 0},
    {"Escape closes the open list", true, 0, 1, Input::Key, VK_ESC, kOpenedOrClosed, false, 0},
    {"Enter closes the open list", true, 0, 1, Input::Key, VK_NEWLINE, kOpenedOrClosed, false, 0},
    {"Escape on a closed list is the owner's", false, 0, 1, Input::Key, VK_ESC, {}, false, 0},
    {"Enter on a closed list is the owner's", false, 0, 1, Input::Key, VK_NEWLINE, {}, false, 0},
    {"Tab is the owner's", true, 0, 1, Input::Key, VK_TAB, {}, true, 0},
};

TEST(DropDownModel, ButtonOneAndKeysOpenCloseAndChoose) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new model for each case keeps an open or scrolled list from leaking into the next one.
        DropDownModel model;
        for (const char* item : {"a", "b", "c", "d", "e"})
            model.Insert(LIT_END, item);
        // The starting state is written straight into the fields, so a case about closing does not
        // depend on opening having worked.
        model.dropped = c.dropped;
        model.topIndex = c.topIndex;
        const DropDownReply reply = c.input == Input::Press
                                        ? model.Press(c.value, kRows, c.current)
                                        : model.Key((USHORT)c.value, kRows, c.current);
        // Comparing member by member lets a failure name the part of the reply that is wrong, and
        // the trace names the case.
        EXPECT_EQ(reply.taken, c.reply.taken);
        EXPECT_EQ(reply.redraw, c.reply.redraw);
        EXPECT_EQ(reply.chosen, c.reply.chosen);
        EXPECT_EQ(model.dropped, c.droppedAfter);
        EXPECT_EQ(model.topIndex, c.topIndexAfter);
    }
}

TEST(DropDownModel, ItemsGoWhereTheyAreAskedOrAtTheEnd) {
    DropDownModel model;
    EXPECT_EQ(model.Insert(LIT_END, "b"), 0);
    EXPECT_EQ(model.Insert(0, "a"), 0);
    // The list holds a and b here, so index 7 is cut back to 2 and the index really used is
    // returned.
    EXPECT_EQ(model.Insert(7, "d"), 2) << "past the end: at the end";
    // Inserting at an occupied index pushes the old item down: c takes 2 and d moves to 3.
    EXPECT_EQ(model.Insert(2, "c"), 2);
    // A negative index also means the end, and a null text is stored as an empty item rather than
    // refused.
    EXPECT_EQ(model.Insert(-5, nullptr), 4);
    EXPECT_EQ(model.items, (std::vector<std::string>{"a", "b", "c", "d", ""}));
    EXPECT_EQ(model.IndexOf("c"), 2);
    EXPECT_EQ(model.IndexOf("z"), -1);
}

TEST(DropDownModel, ScrollingKeepsTheCurrentItemAmongTheRowsAndTheRowsFull) {
    struct Scroll {
        int topIndex, current, after;
    };
    // Item 4 from top 0 needs 4 - 3 + 1 = 2; item 1 from top 3 lies above the rows and becomes the
    // top itself. No current item goes back to 0. From top 4, item 4 is already visible, but two
    // rows would stay empty, so the top falls to 5 - 3 = 2.
    for (const Scroll& s :
         {Scroll{0, 1, 0}, Scroll{0, 4, 2}, Scroll{3, 1, 1}, Scroll{2, -1, 0}, Scroll{4, 4, 2}}) {
        DropDownModel model;
        for (const char* item : {"a", "b", "c", "d", "e"})
            model.Insert(LIT_END, item);
        model.topIndex = s.topIndex;
        model.ScrollTo(s.current, kRows);
        EXPECT_EQ(model.topIndex, s.after) << "from " << s.topIndex << " to show " << s.current;
    }
}

} // namespace
} // namespace somnara::platform::controls
