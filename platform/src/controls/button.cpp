// Push buttons, automatic check boxes and automatic radio buttons. A click is button 1 going down
// and coming up inside the control; Space does the same from the keyboard. Push buttons post
// WM_COMMAND to their owner; check boxes toggle and radio buttons select themselves (clearing the
// others of their group), each sending WM_CONTROL BN_CLICKED.
#include "controls/control_state.h"

namespace somnara::platform::controls {

namespace {

// One procedure serves three window classes, so the kind is read from the dialog template and not
// from the class. Without control data, or with another kind, the control is a push button.
Kind KindOfTemplate(MPARAM ctlData) {
    auto* t = static_cast<const DLGCONTROL*>(PVOIDFROMMP(ctlData));
    if (t && t->kind == DLGK_CHECKBOX) return Kind::CheckBox;
    if (t && t->kind == DLGK_RADIOBUTTON) return Kind::RadioButton;
    return Kind::PushButton;
}

void Click(HWND hwnd, ControlState& s) {
    switch (s.kind) {
    case Kind::PushButton:
        PostCommand(hwnd, CMDSRC_PUSHBUTTON);
        break;
    case Kind::CheckBox:
        s.checked = !s.checked;
        ControlChanged(hwnd);
        NotifyOwner(hwnd, BN_CLICKED);
        break;
    case Kind::RadioButton:
        for (HWND other : GroupOf(hwnd))
            if (ControlState* o = StateOf(other); o && o->kind == Kind::RadioButton)
                o->checked = other == hwnd;
        ControlChanged(hwnd);
        NotifyOwner(hwnd, BN_CLICKED);
        break;
    default:
        break;
    }
}

// The far edges are exclusive: a control 80 wide accepts x from 0 to 79.
bool Inside(HWND hwnd, MPARAM mp1) {
    int x = 0, y = 0, w = 0, h = 0;
    MousePoint(hwnd, mp1, &x, &y);
    ControlSize(hwnd, &w, &h);
    return x >= 0 && y >= 0 && x < w && y < h;
}

} // namespace

MRESULT APIENTRY ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ControlState* s = StateOf(hwnd);
    switch (msg) {
    case WM_CREATE: {
        ControlState* c = CreateFromTemplate(hwnd, mp1, KindOfTemplate(mp1));
        c->isDefault = c->kind == Kind::PushButton && (c->templateStyle & BS_DEFAULT);
        return MRFROMLONG(0);
    }
    case WM_DESTROY:
        DestroyState(hwnd);
        return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
        if (!s || !IsEnabled(hwnd)) return MRFROMLONG(TRUE);
        FocusControl(hwnd);
        s->pressed = true;
        ControlChanged(hwnd);
        return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
        if (!s || !s->pressed) return MRFROMLONG(TRUE);
        s->pressed = false;
        ControlChanged(hwnd);
        if (IsEnabled(hwnd) && Inside(hwnd, mp1)) Click(hwnd, *s);
        return MRFROMLONG(TRUE);
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        if (flags & KC_KEYUP) return MRFROMLONG(TRUE);
        // Space comes as the virtual key VK_SPACE from every source of keys.
        bool space = (flags & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE;
        if (s && space && IsEnabled(hwnd)) {
            Click(hwnd, *s);
            return MRFROMLONG(TRUE);
        }
        return PassKeyToOwner(hwnd, mp1, mp2);
    }
    case WM_SETFOCUS:
        ControlChanged(hwnd);
        return MRFROMLONG(0);
    case BM_CLICK:
        if (s && IsEnabled(hwnd)) Click(hwnd, *s);
        return MRFROMLONG(0);
    case BM_SETCHECK: {
        if (!s) return MRFROMLONG(0);
        bool old = s->checked;
        s->checked = SHORT1FROMMP(mp1) != 0;
        ControlChanged(hwnd);
        return MRFROMLONG(old);
    }
    case BM_QUERYCHECK:
        return MRFROMLONG(s && s->checked ? 1 : 0);
    case BM_QUERYHILITE:
        return MRFROMLONG(s && s->pressed);
    case BM_SETHILITE:
        if (s) s->pressed = SHORT1FROMMP(mp1) != 0;
        ControlChanged(hwnd);
        return MRFROMLONG(TRUE);
    case BM_SETDEFAULT:
        if (s) s->isDefault = SHORT1FROMMP(mp1) != 0;
        ControlChanged(hwnd);
        return MRFROMLONG(TRUE);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace somnara::platform::controls
