// Horizontal sliders. The arm is dragged with button 1 and settles when it is let go (SLN_CHANGE);
// while it moves the owner hears SLN_SLIDERTRACK. A click on the shaft beside the arm, or an arrow
// key, moves it by one increment. Setting the arm position from the program also reports
// SLN_CHANGE, which is how dialogs keep companion controls in step.
#include "controls/control_state.h"
#include "dialog/dialog_internal.h"

namespace somnara::platform::controls {

namespace {

SliderGeometry GeometryOf(HWND hwnd, const ControlState& s) {
    int w = 0, h = 0;
    ControlSize(hwnd, &w, &h);
    return s.slider.Geometry(w, h);
}

// The dialog redraws and the owner hears of what an input did.
MRESULT Pass(HWND hwnd, const SliderReply& reply) {
    if (reply.redraw) dialog::ControlChanged(hwnd);
    if (reply.notify) NotifyOwner(hwnd, reply.notify);
    return MRFROMLONG(TRUE);
}

} // namespace

MRESULT APIENTRY SliderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ControlState* s = StateOf(hwnd);
    switch (msg) {
    case WM_CREATE: {
        ControlState* c = CreateFromTemplate(hwnd, mp1, Kind::Slider);
        auto* t = static_cast<const DLGCONTROL*>(PVOIDFROMMP(mp1));
        c->slider.SetIncrements(t ? t->data[0] : 1);
        c->slider.spacing = t ? t->data[1] : 0;
        c->slider.scale2Increments = t ? t->data[2] : 0;
        c->slider.snapToIncrement = t && (t->style & SLS_SNAPTOINCREMENT);
        c->ribbonColor = (t && (t->style & SLS_RIBBONSTRIP)) ? (t->color ? t->color : 0x808081) : 0;
        return MRFROMLONG(0);
    }
    case WM_DESTROY:
        DestroyState(hwnd);
        return MRFROMLONG(0);
    case SLM_SETSLIDERINFO:
        if (s && SHORT1FROMMP(mp1) == SMA_SLIDERARMPOSITION) {
            int position = LONGFROMMP(mp2);
            if (SHORT2FROMMP(mp1) == SMA_RANGEVALUE) {
                SliderGeometry g = GeometryOf(hwnd, *s);
                position = s->slider.PositionAt(g, g.shaftLeft + position);
            }
            return Pass(hwnd, s->slider.SetArm(position));
        }
        return MRFROMLONG(FALSE);
    case SLM_QUERYSLIDERINFO:
        if (s && SHORT1FROMMP(mp1) == SMA_SLIDERARMPOSITION) {
            if (SHORT2FROMMP(mp1) == SMA_RANGEVALUE) {
                SliderGeometry g = GeometryOf(hwnd, *s);
                LONG pixels = s->slider.ArmCenterX(g, s->slider.arm) - g.shaftLeft;
                LONG range = g.shaftRight - g.shaftLeft;
                return MRFROMLONG((pixels & 0xFFFF) | (range << 16));
            }
            return MRFROMLONG(s->slider.arm);
        }
        return MRFROMLONG(0);
    case SLM_SETTICKSIZE:
        if (!s || !s->slider.SetTickSize(SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)))
            return MRFROMLONG(FALSE);
        dialog::ControlChanged(hwnd);
        return MRFROMLONG(TRUE);
    case SLM_SETSCALETEXT:
        if (!s ||
            !s->slider.SetScaleText(SHORT1FROMMP(mp1), static_cast<const char*>(PVOIDFROMMP(mp2))))
            return MRFROMLONG(FALSE);
        dialog::ControlChanged(hwnd);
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
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        if (flags & KC_KEYUP) return MRFROMLONG(TRUE);
        if (s && (flags & KC_VIRTUALKEY) && !(flags & KC_ALT) && IsEnabled(hwnd)) {
            const SliderReply reply = s->slider.Key(SHORT2FROMMP(mp2));
            if (reply.taken) return Pass(hwnd, reply);
        }
        return PassKeyToOwner(hwnd, mp1, mp2);
    }
    case WM_SETFOCUS:
        dialog::ControlChanged(hwnd);
        NotifyOwner(hwnd, SHORT1FROMMP(mp2) ? SLN_SETFOCUS : SLN_KILLFOCUS);
        return MRFROMLONG(0);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace somnara::platform::controls
