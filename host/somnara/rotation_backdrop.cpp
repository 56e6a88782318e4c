// The black window under a rotation's modules.
#include "rotation_backdrop.h"

#include "somnara/display.h"

namespace somnara::host {

namespace {

constexpr const char* kBackdropClass = "SomnaraRotationBackdrop";

MRESULT APIENTRY BackdropProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
    if (message == WM_PAINT) {
        RECTL area;
        HPS ps = WinBeginPaint(window, 0, &area);
        WinFillRect(ps, &area, CLR_BLACK);
        WinEndPaint(ps);
        return nullptr;
    }
    return WinDefWindowProc(window, message, mp1, mp2);
}

} // namespace

RotationBackdrop::RotationBackdrop(HAB anchorBlock) {
    if (platform::DisplayIsOffscreen()) return;
    WinRegisterClass(anchorBlock, kBackdropClass, BackdropProc, 0, 0);
    const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // Without it a rotation still runs; keys in the gaps are only less sure to arrive.
    window_ = WinCreateWindow(HWND_DESKTOP, kBackdropClass, nullptr, WS_VISIBLE, 0, 0, cx, cy,
                              HWND_DESKTOP, HWND_TOP, 0, nullptr, nullptr);
}

RotationBackdrop::~RotationBackdrop() {
    if (window_ != 0) WinDestroyWindow(window_);
}

} // namespace somnara::host
