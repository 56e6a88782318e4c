// Horizontal sliders. The arm is dragged with button 1 and settles when it is let go (SLN_CHANGE);
// while it moves the owner hears SLN_SLIDERTRACK. A click on the shaft beside the arm, or an arrow
// key, moves it by one increment. Setting the arm position from the program also reports
// SLN_CHANGE, which is how dialogs keep companion controls in step.
#include "controls/control_state.h"
#include "dialog/dialog_internal.h"

namespace somnara::platform::controls {

namespace {

// Worked out afresh for each message, because the control's size, the increments and the tick
// sizes all feed into it.
SliderGeometry GeometryOf(HWND hwnd, const ControlState& s) {
    int w = 0, h = 0;
    ControlSize(hwnd, &w, &h);
    return s.slider.Geometry(w, h);
}

// Every settled move ends here. Clamping lets callers pass arm - 1 or arm + 1 unchecked, and
// SLN_CHANGE is sent even when the arm was already at that position.
void MoveArm(HWND hwnd, ControlState& s, int position) {
    s.slider.arm = s.slider.Clamp(position);
    dialog::ControlChanged(hwnd);
    NotifyOwner(hwnd, SLN_CHANGE);
}

} // namespace

MRESULT APIENTRY SliderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ControlState* s = StateOf(hwnd);
    switch (msg) {
    case WM_CREATE: {
        ControlState* c = CreateFromTemplate(hwnd, mp1, Kind::Slider);
        auto* t = static_cast<const DLGCONTROL*>(PVOIDFROMMP(mp1));
        // Sizes the tick and scale text arrays that SLM_SETTICKSIZE and SLM_SETSCALETEXT index
        // later. Without template data the slider has a single increment.
        c->slider.SetIncrements(t ? t->data[0] : 1);
        c->slider.spacing = t ? t->data[1] : 0;
        c->slider.scale2Increments = t ? t->data[2] : 0;
        c->slider.snapToIncrement = t && (t->style & SLS_SNAPTOINCREMENT);
        // Held as colour + 1 so that 0 can mean no ribbon; the fallback 0x808081 is therefore
        // colour 0x808080.
        c->ribbonColor = (t && (t->style & SLS_RIBBONSTRIP)) ? (t->color ? t->color : 0x808081) : 0;
        return MRFROMLONG(0);
    }
    case WM_DESTROY:
        DestroyState(hwnd);
        return MRFROMLONG(0);
    case SLM_SETSLIDERINFO:
        if (s && SHORT1FROMMP(mp1) == SMA_SLIDERARMPOSITION) {
            int position = LONGFROMMP(mp2);
            // A range value counts pixels from the shaft's left end, so shaftLeft is added to make
            // it a control column before PositionAt finds the nearest increment.
            if (SHORT2FROMMP(mp1) == SMA_RANGEVALUE) {
                SliderGeometry g = GeometryOf(hwnd, *s);
                position = s->slider.PositionAt(g, g.shaftLeft + position);
            }
            MoveArm(hwnd, *s, position);
            return MRFROMLONG(TRUE);
        }
        return MRFROMLONG(FALSE);
    case SLM_QUERYSLIDERINFO:
        if (s && SHORT1FROMMP(mp1) == SMA_SLIDERARMPOSITION) {
            if (SHORT2FROMMP(mp1) == SMA_RANGEVALUE) {
                SliderGeometry g = GeometryOf(hwnd, *s);
                // The low word carries the arm's distance from the shaft's left end and the high
                // word the shaft length: 50 pixels along a 200 pixel shaft gives 50 | (200 << 16).
                LONG pixels = s->slider.ArmCenterX(g, s->slider.arm) - g.shaftLeft;
                LONG range = g.shaftRight - g.shaftLeft;
                return MRFROMLONG((pixels & 0xFFFF) | (range << 16));
            }
            return MRFROMLONG(s->slider.arm);
        }
        return MRFROMLONG(0);
    case SLM_SETTICKSIZE: {
        if (!s) return MRFROMLONG(FALSE);
        USHORT tick = SHORT1FROMMP(mp1);
        int size = (SHORT)SHORT2FROMMP(mp1);
        // Tested before the range check because it is a marker for all ticks, not an index. Any
        // other value must be below the number of increments.
        if (tick == SMA_SETALLTICKS) {
            for (int& t : s->slider.tickSizes)
                t = size;
        } else if (tick < s->slider.tickSizes.size()) {
            s->slider.tickSizes[tick] = size;
        } else {
            return MRFROMLONG(FALSE);
        }
        dialog::ControlChanged(hwnd);
        return MRFROMLONG(TRUE);
    }
    case SLM_SETSCALETEXT: {
        USHORT tick = SHORT1FROMMP(mp1);
        if (!s || tick >= s->slider.scaleTexts.size()) return MRFROMLONG(FALSE);
        const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
        s->slider.scaleTexts[tick] = text ? text : "";
        dialog::ControlChanged(hwnd);
        return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DOWN: {
        if (!s || !IsEnabled(hwnd)) return MRFROMLONG(TRUE);
        FocusControl(hwnd);
        int x = 0, y = 0;
        MousePoint(hwnd, mp1, &x, &y);
        SliderGeometry g = GeometryOf(hwnd, *s);
        // A press on the arm only starts a drag; arm keeps its value until the button comes up.
        // dragX starts at the arm's centre, not at the pointer, so the arm does not jump on the
        // press.
        if (s->slider.HitsArm(g, x, y)) {
            s->slider.dragging = true;
            s->slider.dragX = s->slider.ArmCenterX(g, s->slider.arm);
            dialog::ControlChanged(hwnd);
        } else {
            // Beside the arm, the side of the click gives the direction and the distance is always
            // one increment. No drag starts, so the following button release changes nothing.
            int armX = s->slider.ArmCenterX(g, s->slider.arm);
            MoveArm(hwnd, *s, s->slider.arm + (x < armX ? -1 : 1));
        }
        return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE: {
        if (!s || !s->slider.dragging) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        int x = 0, y = 0;
        MousePoint(hwnd, mp1, &x, &y);
        SliderGeometry g = GeometryOf(hwnd, *s);
        // Taken before dragX is overwritten, so the owner hears SLN_SLIDERTRACK only when the
        // nearest increment changes, not for each pixel. With 11 increments on a 200 pixel shaft,
        // moving from offset 9 to 10 goes from increment 0 to 1 and notifies once.
        int before = s->slider.PositionAt(g, s->slider.dragX);
        s->slider.dragX = x;
        dialog::ControlChanged(hwnd);
        if (s->slider.PositionAt(g, x) != before) NotifyOwner(hwnd, SLN_SLIDERTRACK);
        return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1UP: {
        if (!s || !s->slider.dragging) return MRFROMLONG(TRUE);
        int x = 0, y = 0;
        MousePoint(hwnd, mp1, &x, &y);
        SliderGeometry g = GeometryOf(hwnd, *s);
        // Cleared before MoveArm, so that DrawnArmCenterX already uses the settled increment
        // instead of dragX when the change is announced. The final position comes from the point
        // of release.
        s->slider.dragging = false;
        MoveArm(hwnd, *s, s->slider.PositionAt(g, x));
        return MRFROMLONG(TRUE);
    }
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        if (flags & KC_KEYUP) return MRFROMLONG(TRUE);
        // Keys with Alt, and keys for a disabled control, are left to the owner.
        if (s && (flags & KC_VIRTUALKEY) && !(flags & KC_ALT) && IsEnabled(hwnd)) {
            switch (SHORT2FROMMP(mp2)) {
            case VK_LEFT:
            case VK_DOWN:
                MoveArm(hwnd, *s, s->slider.arm - 1);
                return MRFROMLONG(TRUE);
            case VK_RIGHT:
            case VK_UP:
                MoveArm(hwnd, *s, s->slider.arm + 1);
                return MRFROMLONG(TRUE);
            case VK_HOME:
                MoveArm(hwnd, *s, 0);
                return MRFROMLONG(TRUE);
            case VK_END:
                // Positions count from 0, so the last one is increments - 1.
                MoveArm(hwnd, *s, s->slider.increments - 1);
                return MRFROMLONG(TRUE);
            default:
                break;
            }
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
