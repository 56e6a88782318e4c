// Internal: a drop-down list apart from any window: its items, whether it is open and which rows
// it shows, and what button 1 and the keys do to it. Which item is current follows the shown text
// (the window text), so the window procedure hands it in; it also sets the text of a chosen item
// and tells the owner.
#pragma once

#include <string>
#include <vector>

#include "os2/types.h"

namespace somnara::platform::controls {

// Drop-down list geometry shared by drawing and mouse handling: the closed field's height at the
// top of the control, and the height of one item row while dropped (pixels).
inline constexpr int kDropFieldHeight = 17;
inline constexpr int kDropItemHeight = 15;
inline constexpr int kDropButtonWidth = 15;

// What an input did to a drop-down list.
struct DropDownReply {
    bool taken = false;  // the list used the input (else it goes on: keys to the owner)
    bool redraw = false; // it opened or closed
    int chosen = -1;     // an item to show and report (CBN_LBSELECT), or -1
};

struct DropDownModel {
    std::vector<std::string> items;
    bool dropped = false;
    int topIndex = 0; // first item shown while dropped

    // The first item with this text, or -1.
    int IndexOf(const std::string& text) const;
    // At an index (LIT_END, a negative one or one past the end: at the end); where it went.
    LONG Insert(SHORT where, const char* text);
    // Scrolls the open list so that the current item (the first when none) is among its rows.
    void ScrollTo(int current, int rows);
    // Button 1 at row y of the control (pixels from its top) while `rows` item rows fit below the
    // field: on the field it opens or closes the list, on an item of the open list it closes it
    // and chooses the item.
    DropDownReply Press(int y, int rows, int current);
    // Down and Up choose the next and the previous item (the first when none is current), Home
    // and End the first and the last; Escape and Enter close an open list.
    DropDownReply Key(USHORT virtualKey, int rows, int current);

  private:
    DropDownReply Choose(int index) const;
    DropDownReply SetDropped(bool open, int rows, int current);
};

} // namespace somnara::platform::controls
