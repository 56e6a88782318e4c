// Numeric spin buttons: a text field with up and down arrows. The value changes with the arrows
// (wrapping at the limits); typed text becomes the value only when the program asks for it with
// SPBM_QUERYVALUE and the text is a number within the limits. The owner hears SPBN_KILLFOCUS when
// the field loses the focus, which is when dialogs usually take a typed value.
#include <string>

#include "controls/control_state.h"
#include "window/window_title.h"

namespace somnara::platform::controls {

namespace {

void ShowValue(HWND hwnd, ControlState& s) {
    WinSetWindowText(hwnd, std::to_string(s.spin.value).c_str());
    s.edit.Set(std::to_string(s.spin.value));
    ControlChanged(hwnd);
}

// Shows what the reply says, then tells the owner (which may read the field at once).
MRESULT Pass(HWND hwnd, ControlState& s, const SpinReply& reply) {
    if (reply.showValue) ShowValue(hwnd, s);
    if (reply.showText) WinSetWindowText(hwnd, s.edit.text.c_str());
    if (reply.redraw) ControlChanged(hwnd);
    if (reply.arrow) NotifyOwner(hwnd, reply.arrow);
    if (reply.change) NotifyOwner(hwnd, SPBN_CHANGE);
    return MRFROMLONG(TRUE);
}

// SPBM_QUERYVALUE: a typed text that is a value becomes the value unless asked not to; one that
// is not is replaced by the value when asked to.
MRESULT QueryValue(HWND hwnd, ControlState& s, MPARAM mp1, MPARAM mp2) {
    USHORT how = SHORT2FROMMP(mp2);
    LONG typed = 0;
    bool valid = s.spin.Parse(window::WindowText(hwnd), &typed);
    if (valid && how != SPBQ_DONOTUPDATE) s.spin.value = typed;
    if (!valid && how == SPBQ_ALWAYSUPDATE) ShowValue(hwnd, s);
    if (auto* out = static_cast<LONG*>(PVOIDFROMMP(mp1))) *out = s.spin.value;
    return MRFROMLONG(valid);
}

// A key: the model's keys spin or edit, the rest go to the owner.
MRESULT Char(HWND hwnd, ControlState* s, MPARAM mp1, MPARAM mp2) {
    USHORT flags = SHORT1FROMMP(mp1);
    if (flags & KC_KEYUP) return MRFROMLONG(TRUE);
    if (!s || !IsEnabled(hwnd) || (flags & (KC_ALT | KC_CTRL)))
        return PassKeyToOwner(hwnd, mp1, mp2);
    s->edit.text = window::WindowText(hwnd);
    const SpinReply reply = s->spin.Char(flags, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2), s->edit);
    return reply.taken ? Pass(hwnd, *s, reply) : PassKeyToOwner(hwnd, mp1, mp2);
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
        if (s->spin.SetLimits(LONGFROMMP(mp1), LONGFROMMP(mp2))) ShowValue(hwnd, *s);
        return MRFROMLONG(TRUE);
    case SPBM_SETCURRENTVALUE:
        if (!s || !s->spin.SetValue(LONGFROMMP(mp1))) return MRFROMLONG(FALSE);
        ShowValue(hwnd, *s);
        return MRFROMLONG(TRUE);
    case SPBM_QUERYVALUE:
        return s ? QueryValue(hwnd, *s, mp1, mp2) : MRFROMLONG(FALSE);
    case WM_BUTTON1DOWN: {
        if (!s || !IsEnabled(hwnd)) return MRFROMLONG(TRUE);
        FocusControl(hwnd);
        int x = 0, y = 0, w = 0, h = 0;
        MousePoint(hwnd, mp1, &x, &y);
        ControlSize(hwnd, &w, &h);
        return Pass(hwnd, *s, s->spin.Press(x, y, w, h, s->edit));
    }
    case WM_CHAR:
        return Char(hwnd, s, mp1, mp2);
    case WM_SETFOCUS:
        if (s) s->edit.Focus(SHORT1FROMMP(mp2));
        ControlChanged(hwnd);
        NotifyOwner(hwnd, SHORT1FROMMP(mp2) ? SPBN_SETFOCUS : SPBN_KILLFOCUS);
        return MRFROMLONG(0);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace somnara::platform::controls
