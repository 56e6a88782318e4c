// Drop-down lists (combination boxes without typing). The shown text is the window text; a click
// on the field opens the list below it, a click on an item chooses it and closes the list, and the
// arrow keys choose the item before or after the current one. Each choice sets the text and tells
// the owner CBN_LBSELECT.
#include <algorithm>
#include <cstring>
#include <string>

#include "controls/control_state.h"
#include "dialog/dialog_internal.h"

namespace somnara::platform::controls {

namespace {

// The selection is not stored: it is whichever item equals the window text, so text set from
// outside moves it too. The first match wins among duplicates, and -1 means that no item matches.
int CurrentIndex(HWND hwnd, const ControlState& s) {
    char text[256] = {};
    WinQueryWindowText(hwnd, sizeof text, text);
    for (size_t i = 0; i < s.items.size(); ++i)
        if (s.items[i] == text) return (int)i;
    return -1;
}

// Whole rows that fit below the field: a height of 80 gives (80 - 17) / 15 = 4. At least 1, so the
// scrolling sums still work when the control is no taller than its field.
int VisibleRows(HWND hwnd) {
    int w = 0, h = 0;
    ControlSize(hwnd, &w, &h);
    return std::max(1, (h - kDropFieldHeight) / kDropItemHeight);
}

// Scrolls just far enough to bring the current item into view. With 10 items, 4 rows and topIndex
// 0, current item 6 gives 6 - 4 + 1 = 3, so items 3 to 6 show. Without a match it aims at item 0.
void ShowCurrent(HWND hwnd, ControlState& s) {
    int current = std::max(0, CurrentIndex(hwnd, s));
    int rows = VisibleRows(hwnd);
    if (current < s.topIndex) s.topIndex = current;
    if (current >= s.topIndex + rows) s.topIndex = current - rows + 1;
    // Stops at the last full page (10 items in 4 rows: at most 6). The inner max keeps
    // std::clamp's bounds in order when there are fewer items than rows.
    s.topIndex = std::clamp(s.topIndex, 0, std::max(0, (int)s.items.size() - rows));
}

// An index outside the list is ignored without a notification, so callers may pass current + 1 or
// current - 1 unchecked. The text must be set before ShowCurrent, which reads the selection back
// from it.
void Choose(HWND hwnd, ControlState& s, int index) {
    if (index < 0 || index >= (int)s.items.size()) return;
    WinSetWindowText(hwnd, s.items[(size_t)index].c_str());
    ShowCurrent(hwnd, s);
    dialog::ControlChanged(hwnd);
    NotifyOwner(hwnd, CBN_LBSELECT);
}

void SetDropped(HWND hwnd, ControlState& s, bool dropped) {
    s.dropped = dropped;
    if (dropped) ShowCurrent(hwnd, s);
    dialog::ControlChanged(hwnd);
}

} // namespace

MRESULT APIENTRY DropDownProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ControlState* s = StateOf(hwnd);
    switch (msg) {
    case WM_CREATE:
        CreateFromTemplate(hwnd, mp1, Kind::DropDownList);
        return MRFROMLONG(0);
    case WM_DESTROY:
        DestroyState(hwnd);
        return MRFROMLONG(0);
    case LM_INSERTITEM: {
        if (!s) return MRFROMLONG(LIT_NONE);
        SHORT where = (SHORT)SHORT1FROMMP(mp1);
        const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
        std::string item = text ? text : "";
        // LIT_END, a negative index and one beyond the end all append. With 3 items, index 7
        // inserts at 3, and the caller gets back the index really used.
        size_t at = (where == LIT_END || where < 0 || (size_t)where > s->items.size())
                        ? s->items.size()
                        : (size_t)where;
        s->items.insert(s->items.begin() + (long)at, item);
        dialog::ControlChanged(hwnd);
        return MRFROMLONG((LONG)at);
    }
    case LM_QUERYITEMCOUNT:
        return MRFROMLONG(s ? (LONG)s->items.size() : 0);
    case LM_SELECTITEM: {
        if (!s) return MRFROMLONG(FALSE);
        SHORT index = (SHORT)SHORT1FROMMP(mp1);
        if (index < 0 || index >= (SHORT)s->items.size()) return MRFROMLONG(FALSE);
        Choose(hwnd, *s, index);
        return MRFROMLONG(TRUE);
    }
    case LM_QUERYSELECTION:
        return MRFROMLONG(s ? CurrentIndex(hwnd, *s) : LIT_NONE);
    case LM_QUERYITEMTEXT: {
        SHORT index = (SHORT)SHORT1FROMMP(mp1);
        SHORT length = (SHORT)SHORT2FROMMP(mp1);
        char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
        if (!s || !buffer || length <= 0 || index < 0 || index >= (SHORT)s->items.size())
            return MRFROMLONG(0);
        const std::string& item = s->items[(size_t)index];
        // One byte of the caller's length is kept for the terminator: length 5 turns "Monday" into
        // "Mond" and returns 4.
        size_t n = std::min(item.size(), (size_t)length - 1);
        std::memcpy(buffer, item.data(), n);
        buffer[n] = 0;
        return MRFROMLONG((LONG)n);
    }
    case WM_BUTTON1DOWN: {
        if (!s || !IsEnabled(hwnd)) return MRFROMLONG(TRUE);
        FocusControl(hwnd);
        int x = 0, y = 0;
        MousePoint(hwnd, mp1, &x, &y);
        if (y < kDropFieldHeight) {
            SetDropped(hwnd, *s, !s->dropped);
        } else if (s->dropped) {
            int row = (y - kDropFieldHeight) / kDropItemHeight;
            int index = s->topIndex + row;
            // With topIndex 3, a click at y = 50 is row (50 - 17) / 15 = 2, item 5. Clicks on the
            // strip below the last whole row, or on a row without an item, leave the list open.
            if (row < VisibleRows(hwnd) && index < (int)s->items.size()) {
                // The list closes before the choice, so it is no longer dropped when the owner
                // hears CBN_LBSELECT.
                SetDropped(hwnd, *s, false);
                Choose(hwnd, *s, index);
            }
        }
        return MRFROMLONG(TRUE);
    }
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        if (flags & KC_KEYUP) return MRFROMLONG(TRUE);
        if (s && IsEnabled(hwnd) && (flags & KC_VIRTUALKEY) && !(flags & KC_ALT)) {
            int current = CurrentIndex(hwnd, *s);
            switch (SHORT2FROMMP(mp2)) {
            case VK_DOWN:
                // Without a current item both arrows start at item 0. At either end Choose ignores
                // the index, so the selection does not wrap.
                Choose(hwnd, *s, current < 0 ? 0 : current + 1);
                return MRFROMLONG(TRUE);
            case VK_UP:
                Choose(hwnd, *s, current < 0 ? 0 : current - 1);
                return MRFROMLONG(TRUE);
            case VK_HOME:
                Choose(hwnd, *s, 0);
                return MRFROMLONG(TRUE);
            case VK_END:
                // An empty list gives -1 here, which Choose ignores.
                Choose(hwnd, *s, (int)s->items.size() - 1);
                return MRFROMLONG(TRUE);
            case VK_ESC:
            case VK_ENTER:
            case VK_NEWLINE:
                // These keys are used up only while the list is open; otherwise they go on to the
                // dialog.
                if (s->dropped) {
                    SetDropped(hwnd, *s, false);
                    return MRFROMLONG(TRUE);
                }
                break;
            default:
                break;
            }
        }
        return PassKeyToOwner(hwnd, mp1, mp2);
    }
    case WM_SETFOCUS:
        // The first word of mp2 is zero when the focus is lost, which closes the list without
        // choosing anything.
        if (s && !SHORT1FROMMP(mp2) && s->dropped) s->dropped = false;
        dialog::ControlChanged(hwnd);
        return MRFROMLONG(0);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace somnara::platform::controls
