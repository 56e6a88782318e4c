// Horizontal sliders. The arm is dragged with button 1 and settles when it is let go (SLN_CHANGE);
// while it moves the owner hears SLN_SLIDERTRACK. A click on the shaft beside the arm, or an arrow
// key, moves it by one increment. Setting the arm position from the program also reports
// SLN_CHANGE, which is how dialogs keep companion controls in step.
#include "controls/control_state.h"

namespace somnara::platform::controls {

namespace {

// Worked out afresh for each message, because the control's size, the increments and the tick
// sizes all feed into it.
SliderGeometry GeometryOf(HWND hwnd, const ControlState& s) {
    int w = 0, h = 0;
    ControlSize(hwnd, &w, &h);
    return s.slider.Geometry(w, h);
}

// The dialog redraws and the owner hears of what an input did.
MRESULT Pass(HWND hwnd, const SliderReply& reply) {
    if (reply.redraw) ControlChanged(hwnd);
    if (reply.notify) NotifyOwner(hwnd, reply.notify);
    return MRFROMLONG(TRUE);
}

// The scale, the snapping and the ribbon from the template control.
void Create(HWND hwnd, MPARAM ctlData) {
    ControlState* c = CreateFromTemplate(hwnd, ctlData, Kind::Slider);
    auto* t = static_cast<const DLGCONTROL*>(PVOIDFROMMP(ctlData));
    c->slider.SetIncrements(t ? t->data[0] : 1);
    c->slider.spacing = t ? t->data[1] : 0;
    c->slider.scale2Increments = t ? t->data[2] : 0;
    c->slider.snapToIncrement = t && (t->style & SLS_SNAPTOINCREMENT);
    c->ribbonColor = (t && (t->style & SLS_RIBBONSTRIP)) ? (t->color ? t->color : 0x808081) : 0;
}

// SLM_SETSLIDERINFO of the arm position, in increments or in pixels along the shaft.
MRESULT SetArmPosition(HWND hwnd, ControlState& s, MPARAM mp1, MPARAM mp2) {
    if (SHORT1FROMMP(mp1) != SMA_SLIDERARMPOSITION) return MRFROMLONG(FALSE);
    int position = LONGFROMMP(mp2);
    if (SHORT2FROMMP(mp1) == SMA_RANGEVALUE) {
        SliderGeometry g = GeometryOf(hwnd, s);
        position = s.slider.PositionAt(g, g.shaftLeft + position);
    }
    return Pass(hwnd, s.slider.SetArm(position));
}

// SLM_QUERYSLIDERINFO of the arm position: in increments, or pixels along the shaft in the low
// word with the shaft's length in the high one.
MRESULT QueryArmPosition(HWND hwnd, const ControlState& s, MPARAM mp1) {
    if (SHORT1FROMMP(mp1) != SMA_SLIDERARMPOSITION) return MRFROMLONG(0);
    if (SHORT2FROMMP(mp1) != SMA_RANGEVALUE) return MRFROMLONG(s.slider.arm);
    SliderGeometry g = GeometryOf(hwnd, s);
    LONG pixels = s.slider.ArmCenterX(g, s.slider.arm) - g.shaftLeft;
    LONG range = g.shaftRight - g.shaftLeft;
    return MRFROMLONG((pixels & 0xFFFF) | (range << 16));
}

// A key: the model's keys move the arm, the rest go to the owner.
MRESULT Char(HWND hwnd, ControlState* s, MPARAM mp1, MPARAM mp2) {
    USHORT flags = SHORT1FROMMP(mp1);
    if (flags & KC_KEYUP) return MRFROMLONG(TRUE);
    if (s && (flags & KC_VIRTUALKEY) && !(flags & KC_ALT) && IsEnabled(hwnd)) {
        const SliderReply reply = s->slider.Key(SHORT2FROMMP(mp2));
        if (reply.taken) return Pass(hwnd, reply);
    }
    return PassKeyToOwner(hwnd, mp1, mp2);
}

} // namespace

MRESULT APIENTRY SliderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ControlState* s = StateOf(hwnd);
    switch (msg) {
    case WM_CREATE:
        Create(hwnd, mp1);
        return MRFROMLONG(0);
    case WM_DESTROY:
        DestroyState(hwnd);
        return MRFROMLONG(0);
    case SLM_SETSLIDERINFO:
        return s ? SetArmPosition(hwnd, *s, mp1, mp2) : MRFROMLONG(FALSE);
    case SLM_QUERYSLIDERINFO:
        return s ? QueryArmPosition(hwnd, *s, mp1) : MRFROMLONG(0);
    case SLM_SETTICKSIZE:
        if (!s || !s->slider.SetTickSize(SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)))
            return MRFROMLONG(FALSE);
        ControlChanged(hwnd);
        return MRFROMLONG(TRUE);
    case SLM_SETSCALETEXT:
        if (!s ||
            !s->slider.SetScaleText(SHORT1FROMMP(mp1), static_cast<const char*>(PVOIDFROMMP(mp2))))
            return MRFROMLONG(FALSE);
        ControlChanged(hwnd);
        return MRFROMLONG(TRUE);
    case WM_BUTTON1DOWN: {
        if (!s || !IsEnabled(hwnd)) return MRFROMLONG(TRUE);
        FocusControl(hwnd);
        int x = 0, y = 0;
        MousePoint(hwnd, mp1, &x, &y);
        return Pass(hwnd, s->slider.Press(GeometryOf(hwnd, *s), x, y));
    }
    case WM_MOUSEMOVE: {
        if (!s || !s->slider.dragging) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        int x = 0, y = 0;
        MousePoint(hwnd, mp1, &x, &y);
        return Pass(hwnd, s->slider.Drag(GeometryOf(hwnd, *s), x));
    }
    case WM_BUTTON1UP: {
        if (!s) return MRFROMLONG(TRUE);
        int x = 0, y = 0;
        MousePoint(hwnd, mp1, &x, &y);
        return Pass(hwnd, s->slider.Release(GeometryOf(hwnd, *s), x));
    }
    case WM_CHAR:
        return Char(hwnd, s, mp1, mp2);
    case WM_SETFOCUS:
        ControlChanged(hwnd);
        NotifyOwner(hwnd, SHORT1FROMMP(mp2) ? SLN_SETFOCUS : SLN_KILLFOCUS);
        return MRFROMLONG(0);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace somnara::platform::controls
