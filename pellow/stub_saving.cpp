// The stub's start and stop of saving: a black framed window that reads "Does nothing...". No
// threads, no blitter, no palette; the 320 x 240 image buffer is allocated but never shown.
#include "family.h"
#include "framework/module.h"

namespace somnara::pellow {

namespace {

constexpr ULONG kStubImageWidth = 320;
constexpr ULONG kStubImageHeight = 240;

MRESULT APIENTRY StubWindowProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
    if (message != WM_PAINT) return WinDefWindowProc(window, message, mp1, mp2);
    const HPS ps = WinBeginPaint(window, 0, nullptr);
    RECTL client;
    WinQueryWindowRect(window, &client);
    WinFillRect(ps, &client, CLR_BLACK);
    WinDrawText(ps, -1, "Does nothing...", &client, CLR_WHITE, CLR_BLACK,
                DT_CENTER | DT_VCENTER | DT_ERASERECT);
    WinEndPaint(ps);
    return MRFROMLONG(0);
}

} // namespace

void StubBeginSaving() {
    framework::ModuleState& state = framework::State();
    if (state.outputWindow != 0) return; // already saving: a second start is ignored
    state.diveCaps = {};
    state.diveCaps.ulStructLen = sizeof(DIVE_CAPS);
    state.diveCaps.ulFormatLength = sizeof state.diveFormats;
    state.diveCaps.pFormatData = state.diveFormats;
    HDIVE instance = 0;
    if (DiveQueryCaps(&state.diveCaps, DIVE_BUFFER_SCREEN) != DIVE_SUCCESS ||
        state.diveCaps.ulDepth <= 7 || DiveOpen(&instance, FALSE, nullptr) != DIVE_SUCCESS) {
        DosBeep(500, 500); // nothing was made, so nothing to undo
        return;
    }
    state.diveInstance = instance;
    ULONG buffer = 0;
    DiveAllocImageBuffer(instance, &buffer, FOURCC_LUT8, kStubImageWidth, kStubImageHeight, 0,
                         nullptr);
    state.imageBuffer = buffer;
    const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    WinRegisterClass(state.anchorBlock, state.title, StubWindowProc, 0, 0);
    ULONG flags = FCF_NOBYTEALIGN;
    HWND client = 0;
    state.frameWindow = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, state.title, nullptr,
                                           WS_SYNCPAINT, 0, 0, &client);
    if (client == 0) {
        // Without a window the run could never be stopped: give everything back.
        if (state.frameWindow != 0) WinDestroyWindow(state.frameWindow);
        state.frameWindow = 0;
        DiveFreeImageBuffer(instance, buffer);
        DiveClose(instance);
        state.diveInstance = 0;
        DosBeep(500, 500);
        return;
    }
    state.outputWindow = client;
    WinSetWindowPos(state.frameWindow, HWND_TOP, 0, 0, cx, cy,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_DEACTIVATE);
}

void StubEndSaving() {
    framework::ModuleState& state = framework::State();
    if (state.outputWindow == 0) return;
    DiveFreeImageBuffer(state.diveInstance, state.imageBuffer);
    DiveClose(state.diveInstance);
    state.diveInstance = 0;
    WinDestroyWindow(state.frameWindow);
    state.outputWindow = 0;
    state.frameWindow = 0;
}

} // namespace somnara::pellow
