// Numeric spin buttons: a text field with up and down arrows. The value changes with the arrows
// (wrapping at the limits); typed text becomes the value only when the program asks for it with
// SPBM_QUERYVALUE and the text is a number within the limits. The owner hears SPBN_KILLFOCUS when
// the field loses the focus, which is when dialogs usually take a typed value.
#include <cerrno>
#include <cstdlib>
#include <string>

#include "controls/control_state.h"
#include "dialog/dialog_internal.h"

namespace somnara::platform::controls {

namespace {

// Writes the value to both the window text and the edit buffer so that they agree. Set also puts
// the cursor at the end and drops any selection.
void ShowValue(HWND hwnd, ControlState& s) {
    WinSetWindowText(hwnd, std::to_string(s.spinValue).c_str());
    s.edit.Set(std::to_string(s.spinValue));
    dialog::ControlChanged(hwnd);
}

// The typed text as a value within the limits.
bool ParseValue(const ControlState& s, const std::string& text, LONG* value) {
    // strtol would read empty text as 0 and stop at the terminator, so it has to be refused here.
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would spoil
    // the test below.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Text left over after the number refuses "12a", and also a lone "-", where strtol consumes
    // nothing. The limits are tested on the long, before it is narrowed to LONG.
    if (*end != '\0' || errno == ERANGE || v < s.spinLower || v > s.spinUpper) return false;
    *value = (LONG)v;
    return true;
}

// Steps from spinValue, not from the typed text: with value 5 and an unread "40" in the field, up
// shows 6. With limits 0 to 100, up from 100 gives 0 and down from 0 gives 100. The owner hears
// the arrow first, then SPBN_CHANGE.
void Spin(HWND hwnd, ControlState& s, int step) {
    LONG v = s.spinValue + step;
    if (v > s.spinUpper) v = s.spinLower;
    if (v < s.spinLower) v = s.spinUpper;
    s.spinValue = v;
    ShowValue(hwnd, s);
    NotifyOwner(hwnd, step > 0 ? SPBN_UPARROW : SPBN_DOWNARROW);
    NotifyOwner(hwnd, SPBN_CHANGE);
}

} // namespace

MRESULT APIENTRY SpinButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ControlState* s = StateOf(hwnd);
    switch (msg) {
    case WM_CREATE: {
        ControlState* c = CreateFromTemplate(hwnd, mp1, Kind::SpinButton);
        c->edit.digitsOnly = (c->templateStyle & SPBS_NUMERICONLY) != 0;
        c->edit.limit = 11;
        ShowValue(hwnd, *c);
        return MRFROMLONG(0);
    }
    case WM_DESTROY:
        DestroyState(hwnd);
        return MRFROMLONG(0);
    case SPBM_SETLIMITS:
        if (!s) return MRFROMLONG(FALSE);
        s->spinUpper = LONGFROMMP(mp1);
        s->spinLower = LONGFROMMP(mp2);
        // A value outside the new limits moves to the nearer one (80 with limits 1 to 50 becomes
        // 50) without notifying the owner. A value inside them leaves the field alone, including
        // text being typed.
        if (s->spinValue < s->spinLower || s->spinValue > s->spinUpper) {
            s->spinValue = s->spinValue < s->spinLower ? s->spinLower : s->spinUpper;
            ShowValue(hwnd, *s);
        }
        return MRFROMLONG(TRUE);
    case SPBM_SETCURRENTVALUE: {
        if (!s) return MRFROMLONG(FALSE);
        LONG v = LONGFROMMP(mp1);
        // Refused, not moved to the nearest limit as SPBM_SETLIMITS does; value and text stay as
        // they were.
        if (v < s->spinLower || v > s->spinUpper) return MRFROMLONG(FALSE);
        s->spinValue = v;
        ShowValue(hwnd, *s);
        return MRFROMLONG(TRUE);
    }
    case SPBM_QUERYVALUE: {
        if (!s) return MRFROMLONG(FALSE);
        USHORT how = SHORT2FROMMP(mp2);
        LONG typed = 0;
        bool valid = ParseValue(*s, dialog::WindowText(hwnd), &typed);
        // SPBQ_DONOTUPDATE checks the text without taking it. The value written out is spinValue
        // in every mode: with value 5, limits 0 to 100 and text "400", the call returns FALSE and
        // writes 5, and SPBQ_ALWAYSUPDATE also puts "5" back in the field.
        if (valid && how != SPBQ_DONOTUPDATE) s->spinValue = typed;
        if (!valid && how == SPBQ_ALWAYSUPDATE) ShowValue(hwnd, *s);
        if (auto* out = static_cast<LONG*>(PVOIDFROMMP(mp1))) *out = s->spinValue;
        return MRFROMLONG(valid);
    }
    case WM_BUTTON1DOWN: {
        if (!s || !IsEnabled(hwnd)) return MRFROMLONG(TRUE);
        FocusControl(hwnd);
        int x = 0, y = 0, w = 0, h = 0;
        MousePoint(hwnd, mp1, &x, &y);
        ControlSize(hwnd, &w, &h);
        // Cleared after FocusControl, because gaining the focus selects the whole text.
        s->edit.allSelected = false;
        // The upper half of the arrow column steps up, the lower half down.
        if (x >= w - kSpinArrowWidth) Spin(hwnd, *s, y < h / 2 ? 1 : -1);
        dialog::ControlChanged(hwnd);
        return MRFROMLONG(TRUE);
    }
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        if (flags & KC_KEYUP) return MRFROMLONG(TRUE);
        if (!s || !IsEnabled(hwnd) || (flags & (KC_ALT | KC_CTRL)))
            return PassKeyToOwner(hwnd, mp1, mp2);
        // The program may have changed the window text since the last key. Only the text is
        // copied; Type and Key bring the cursor back into range themselves.
        s->edit.text = dialog::WindowText(hwnd);
        if (flags & KC_VIRTUALKEY) {
            USHORT vk = SHORT2FROMMP(mp2);
            // Handled before the edit buffer, which does not know these two keys and would let
            // them go to the owner.
            if (vk == VK_UP || vk == VK_DOWN) {
                Spin(hwnd, *s, vk == VK_UP ? 1 : -1);
                return MRFROMLONG(TRUE);
            }
            bool changed = false;
            if (s->edit.Key(vk, &changed)) {
                // Editing reports SPBN_CHANGE but leaves spinValue alone until SPBM_QUERYVALUE
                // takes the text.
                if (changed) {
                    WinSetWindowText(hwnd, s->edit.text.c_str());
                    NotifyOwner(hwnd, SPBN_CHANGE);
                }
                dialog::ControlChanged(hwnd);
                return MRFROMLONG(TRUE);
            }
            // Space goes on to the character branch below, since it can be both a virtual key and
            // a character.
            if (vk != VK_SPACE) return PassKeyToOwner(hwnd, mp1, mp2);
        }
        if (flags & KC_CHAR) {
            char c = (char)SHORT1FROMMP(mp2);
            if ((unsigned char)c < 0x20) return PassKeyToOwner(hwnd, mp1, mp2);
            // A refused character is still used up, so it does not reach the dialog as a mnemonic.
            if (s->edit.Type(c)) {
                WinSetWindowText(hwnd, s->edit.text.c_str());
                NotifyOwner(hwnd, SPBN_CHANGE);
            }
            dialog::ControlChanged(hwnd);
            return MRFROMLONG(TRUE);
        }
        return PassKeyToOwner(hwnd, mp1, mp2);
    }
    case WM_SETFOCUS:
        if (s) {
            // With everything selected, the first allowed character typed replaces the old number.
            if (SHORT1FROMMP(mp2))
                s->edit.SelectAll();
            else
                s->edit.allSelected = false;
        }
        dialog::ControlChanged(hwnd);
        NotifyOwner(hwnd, SHORT1FROMMP(mp2) ? SPBN_SETFOCUS : SPBN_KILLFOCUS);
        return MRFROMLONG(0);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace somnara::platform::controls
