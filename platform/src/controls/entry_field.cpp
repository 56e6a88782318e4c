// One-line entry fields. Typing obeys the text limit (EM_SETTEXTLIMIT): characters beyond it are
// refused, as the keyboard refuses them. Gaining the focus from the keyboard selects the whole text
// so typing replaces it; a click places the cursor at the end.
#include <string>

#include "controls/control_state.h"
#include "window/window_title.h"

namespace somnara::platform::controls {

namespace {

// The program may have set the text meanwhile: edit what the window holds now.
void Refresh(HWND hwnd, ControlState& s) {
    std::string text = window::WindowText(hwnd);
    if (text != s.edit.text) {
        s.edit.text = text;
        if (s.edit.cursor > text.size()) s.edit.cursor = text.size();
    }
}

void Changed(HWND hwnd, ControlState& s) {
    WinSetWindowText(hwnd, s.edit.text.c_str());
    ControlChanged(hwnd);
    NotifyOwner(hwnd, EN_CHANGE);
}

// A key: the edit keys and printable characters edit the text; any other goes to the owner (the
// dialog's Tab, Enter and Escape among them).
MRESULT Key(HWND hwnd, ControlState* s, MPARAM mp1, MPARAM mp2) {
    USHORT flags = SHORT1FROMMP(mp1);
    if (flags & KC_KEYUP) return MRFROMLONG(TRUE);
    if (!s || !IsEnabled(hwnd) || (flags & (KC_ALT | KC_CTRL)))
        return PassKeyToOwner(hwnd, mp1, mp2);
    Refresh(hwnd, *s);
    if (flags & KC_VIRTUALKEY) {
        bool changed = false;
        if (s->edit.Key(SHORT2FROMMP(mp2), &changed)) {
            if (changed) Changed(hwnd, *s);
            ControlChanged(hwnd);
            return MRFROMLONG(TRUE);
        }
        if (SHORT2FROMMP(mp2) != VK_SPACE) return PassKeyToOwner(hwnd, mp1, mp2);
    }
    if (flags & KC_CHAR) {
        char c = (char)SHORT1FROMMP(mp2);
        if ((unsigned char)c < 0x20) return PassKeyToOwner(hwnd, mp1, mp2);
        if (s->edit.Type(c)) Changed(hwnd, *s);
        return MRFROMLONG(TRUE);
    }
    return PassKeyToOwner(hwnd, mp1, mp2);
}

} // namespace

MRESULT APIENTRY EntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ControlState* s = StateOf(hwnd);
    switch (msg) {
    case WM_CREATE:
        CreateFromTemplate(hwnd, mp1, Kind::EntryField)->edit.limit = 32;
        return MRFROMLONG(0);
    case WM_DESTROY:
        DestroyState(hwnd);
        return MRFROMLONG(0);
    case EM_SETTEXTLIMIT:
        if (!s) return MRFROMLONG(FALSE);
        s->edit.limit = SHORT1FROMMP(mp1);
        return MRFROMLONG(TRUE);
    case WM_BUTTON1DOWN:
        if (!s || !IsEnabled(hwnd)) return MRFROMLONG(TRUE);
        FocusControl(hwnd);
        Refresh(hwnd, *s);
        s->edit.allSelected = false;
        s->edit.cursor = s->edit.text.size();
        ControlChanged(hwnd);
        return MRFROMLONG(TRUE);
    case WM_CHAR:
        return Key(hwnd, s, mp1, mp2);
    case WM_SETFOCUS:
        if (s) {
            Refresh(hwnd, *s);
            s->edit.Focus(SHORT1FROMMP(mp2));
        }
        ControlChanged(hwnd);
        NotifyOwner(hwnd, SHORT1FROMMP(mp2) ? EN_SETFOCUS : EN_KILLFOCUS);
        return MRFROMLONG(0);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace somnara::platform::controls
