// A drop-down list's items, opening and input.
#include "controls/drop_down_model.h"

#include <algorithm>

#include "input/key_event.h"
#include "os2/win.h"

namespace somnara::platform::controls {

// The match is exact, and among equal items the first wins. As the selection is found from the
// window text, a later duplicate reads back as the first.
int DropDownModel::IndexOf(const std::string& text) const {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return (int)i;
    return -1;
}

LONG DropDownModel::Insert(SHORT where, const char* text) {
    // Negative or too large positions append, and the position actually used is returned.
    size_t at = (where == LIT_END || where < 0 || (size_t)where > items.size()) ? items.size()
                                                                                : (size_t)where;
    items.insert(items.begin() + (long)at, text ? text : "");
    return (LONG)at;
}

// With 5 rows and the top at 0, item 7 moves the top to 3. No current item (-1) counts as 0, and
// the last clamp avoids blank rows at the end.
void DropDownModel::ScrollTo(int current, int rows) {
    current = std::max(0, current);
    if (current < topIndex) topIndex = current;
    if (current >= topIndex + rows) topIndex = current - rows + 1;
    topIndex = std::clamp(topIndex, 0, std::max(0, (int)items.size() - rows));
}

// An index outside the list still counts as taken, so Down on the last item changes nothing and is
// not passed to the owner.
DropDownReply DropDownModel::Choose(int index) const {
    const bool exists = index >= 0 && index < (int)items.size();
    return {.taken = true, .chosen = exists ? index : -1};
}

DropDownReply DropDownModel::SetDropped(bool open, int rows, int current) {
    dropped = open;
    if (open) ScrollTo(current, rows);
    return {.taken = true, .redraw = true};
}

DropDownReply DropDownModel::Press(int y, int rows, int current) {
    if (y < kDropFieldHeight) return SetDropped(!dropped, rows, current);
    if (!dropped) return {.taken = true};
    const int row = (y - kDropFieldHeight) / kDropItemHeight;
    const int index = topIndex + row;
    // A press below the last item is swallowed and leaves the list open.
    if (row >= rows || index >= (int)items.size()) return {.taken = true};
    DropDownReply reply = SetDropped(false, rows, current);
    reply.chosen = Choose(index).chosen;
    return reply;
}

DropDownReply DropDownModel::Key(USHORT virtualKey, int rows, int current) {
    // An open list uses these keys to close without choosing; a closed one leaves them to the
    // dialog.
    if (virtualKey == VK_ESC || input::Confirms(virtualKey)) {
        if (dropped) return SetDropped(false, rows, current);
        return {};
    }
    switch (virtualKey) {
    case VK_DOWN:
        return Choose(current < 0 ? 0 : current + 1);
    case VK_UP:
        return Choose(current < 0 ? 0 : current - 1);
    case VK_HOME:
        return Choose(0);
    case VK_END:
        // An empty list gives -1 here, which Choose turns into no choice.
        return Choose((int)items.size() - 1);
    default:
        return {};
    }
}

} // namespace somnara::platform::controls
