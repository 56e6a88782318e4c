// Drop-down lists (combination boxes without typing). The shown text is the window text; a click
// on the field opens the list below it, a click on an item chooses it and closes the list, and the
// arrow keys choose the item before or after the current one. Each choice sets the text and tells
// the owner CBN_LBSELECT.
#include <algorithm>
#include <cstring>
#include <string>

#include "controls/control_state.h"

namespace somnara::platform::controls {

namespace {

int CurrentIndex(HWND hwnd, const ControlState& s) {
    char text[256] = {};
    WinQueryWindowText(hwnd, sizeof text, text);
    return s.list.IndexOf(text);
}

// Whole rows that fit below the field: a height of 80 gives (80 - 17) / 15 = 4. At least 1, so the
// scrolling sums still work when the control is no taller than its field.
int VisibleRows(HWND hwnd) {
    int w = 0, h = 0;
    ControlSize(hwnd, &w, &h);
    return std::max(1, (h - kDropFieldHeight) / kDropItemHeight);
}

// Redraws after an opening or closing; a chosen item becomes the text, scrolled into view, and
// the owner hears of it.
MRESULT Pass(HWND hwnd, ControlState& s, const DropDownReply& reply) {
    if (reply.redraw) ControlChanged(hwnd);
    if (reply.chosen >= 0) {
        WinSetWindowText(hwnd, s.list.items[(size_t)reply.chosen].c_str());
        s.list.ScrollTo(CurrentIndex(hwnd, s), VisibleRows(hwnd));
        ControlChanged(hwnd);
        NotifyOwner(hwnd, CBN_LBSELECT);
    }
    return MRFROMLONG(TRUE);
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
        const LONG at =
            s->list.Insert((SHORT)SHORT1FROMMP(mp1), static_cast<const char*>(PVOIDFROMMP(mp2)));
        ControlChanged(hwnd);
        return MRFROMLONG(at);
    }
    case LM_QUERYITEMCOUNT:
        return MRFROMLONG(s ? (LONG)s->list.items.size() : 0);
    case LM_SELECTITEM: {
        if (!s) return MRFROMLONG(FALSE);
        SHORT index = (SHORT)SHORT1FROMMP(mp1);
        if (index < 0 || index >= (SHORT)s->list.items.size()) return MRFROMLONG(FALSE);
        return Pass(hwnd, *s, {.taken = true, .chosen = index});
    }
    case LM_QUERYSELECTION:
        return MRFROMLONG(s ? CurrentIndex(hwnd, *s) : LIT_NONE);
    case LM_QUERYITEMTEXT: {
        SHORT index = (SHORT)SHORT1FROMMP(mp1);
        SHORT length = (SHORT)SHORT2FROMMP(mp1);
        char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
        if (!s || !buffer || length <= 0 || index < 0 || index >= (SHORT)s->list.items.size())
            return MRFROMLONG(0);
        const std::string& item = s->list.items[(size_t)index];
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
        return Pass(hwnd, *s, s->list.Press(y, VisibleRows(hwnd), CurrentIndex(hwnd, *s)));
    }
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        if (flags & KC_KEYUP) return MRFROMLONG(TRUE);
        if (s && IsEnabled(hwnd) && (flags & KC_VIRTUALKEY) && !(flags & KC_ALT)) {
            const DropDownReply reply =
                s->list.Key(SHORT2FROMMP(mp2), VisibleRows(hwnd), CurrentIndex(hwnd, *s));
            if (reply.taken) return Pass(hwnd, *s, reply);
        }
        return PassKeyToOwner(hwnd, mp1, mp2);
    }
    case WM_SETFOCUS:
        if (s && !SHORT1FROMMP(mp2) && s->list.dropped) s->list.dropped = false;
        ControlChanged(hwnd);
        return MRFROMLONG(0);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace somnara::platform::controls
