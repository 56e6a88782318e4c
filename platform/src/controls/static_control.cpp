// Static controls: text, filled and outlined rectangles and group boxes. They take neither the
// focus nor the mouse; a filled rectangle shows its foreground colour (PP_FOREGROUNDCOLOR).
#include "controls/control_state.h"

namespace somnara::platform::controls {

namespace {

Kind KindOfTemplate(MPARAM ctlData) {
    auto* t = static_cast<const DLGCONTROL*>(PVOIDFROMMP(ctlData));
    switch (t ? t->kind : DLGK_TEXT) {
    case DLGK_FILLEDRECT:
        return Kind::FilledRect;
    case DLGK_FRAMERECT:
        return Kind::FrameRect;
    case DLGK_GROUPBOX:
        return Kind::GroupBox;
    default:
        return Kind::Text;
    }
}

} // namespace

MRESULT APIENTRY StaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:
        CreateFromTemplate(hwnd, mp1, KindOfTemplate(mp1));
        return MRFROMLONG(0);
    case WM_DESTROY:
        DestroyState(hwnd);
        return MRFROMLONG(0);
    case WM_PRESPARAMCHANGED:
        ControlChanged(hwnd);
        return MRFROMLONG(0);
    case WM_CHAR:
        return PassKeyToOwner(hwnd, mp1, mp2);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace somnara::platform::controls
