// The start and the end of saving: image size, video output, the output window, and the render and
// watchdog threads, with every failure path undoing what was made before it.
#include "framework/saving.h"

#include <algorithm>
#include <cstring>

#include "crash_notice.h"
#include "output_window.h"
#include "saving.h"
#include "watchdog.h"

namespace somnara::framework {

ImageSize ChooseImageSize(const ResolutionBlock& block, ImageSize previous, LONG screenWidth,
                          LONG screenHeight) {
    switch (block.resolutionMode) {
    case ScreenResolution:
        return {static_cast<SHORT>(screenWidth), static_cast<SHORT>(screenHeight)};
    case HalfScreenResolution:
        // Half of a side of one pixel (a daemon's window may be that small) is still one: an
        // image buffer needs a pixel.
        return {static_cast<SHORT>(std::max<LONG>(1, screenWidth / 2)),
                static_cast<SHORT>(std::max<LONG>(1, screenHeight / 2))};
    case CustomResolution:
        // A stored size the dialog can never give (zero or negative) would make an empty or huge
        // image buffer; such a record keeps the previous size.
        if (block.resolutionWidth <= 0 || block.resolutionHeight <= 0) return previous;
        return {block.resolutionWidth, block.resolutionHeight};
    default:
        return previous;
    }
}

namespace {

constexpr ULONG kRenderStackBytes = 8192;
constexpr ULONG kWatchdogStackBytes = 16384;
constexpr LONG kLowIdleDelta = -31;

void Beep() {
    DosBeep(500, 500);
}

void ChooseImageSizeForStart(ModuleState& state) {
    if (state.imageWidth == 0 && state.imageHeight == 0) {
        // The size before the first start.
        state.imageWidth = kModule.fixedWidth;
        state.imageHeight = kModule.fixedHeight;
    }
    if (kModule.sizeRule != ImageSizeRule::FromResolutionBlock) {
        state.imageWidth = kModule.fixedWidth;
        state.imageHeight = kModule.fixedHeight;
        return;
    }
    ResolutionBlock block;
    std::memcpy(&block, state.settings + sizeof(SettingsHeader), sizeof block);
    LONG screenWidth = 0, screenHeight = 0;
    if (block.resolutionMode == ScreenResolution || block.resolutionMode == HalfScreenResolution) {
        screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    }
    const ImageSize size =
        ChooseImageSize(block, {state.imageWidth, state.imageHeight}, screenWidth, screenHeight);
    state.imageWidth = size.width;
    state.imageHeight = size.height;
}

// Video output for the screen: false (and nothing left open) when the screen cannot take it.
bool OpenVideo(ModuleState& state) {
    state.diveCaps = {};
    state.diveCaps.ulStructLen = sizeof(DIVE_CAPS);
    state.diveCaps.ulFormatLength = sizeof state.diveFormats;
    state.diveCaps.pFormatData = state.diveFormats;
    if (DiveQueryCaps(&state.diveCaps, DIVE_BUFFER_SCREEN) != DIVE_SUCCESS) return false;
    if (state.diveCaps.ulDepth <= 7) return false;
    HDIVE instance = 0;
    if (DiveOpen(&instance, FALSE, nullptr) != DIVE_SUCCESS) return false;
    state.diveInstance = instance;
    ULONG buffer = 0;
    if (DiveAllocImageBuffer(instance, &buffer, FOURCC_LUT8, static_cast<ULONG>(state.imageWidth),
                             static_cast<ULONG>(state.imageHeight), 0, nullptr) != DIVE_SUCCESS) {
        // Without an image buffer the render thread would draw through a null address.
        DiveClose(instance);
        state.diveInstance = 0;
        return false;
    }
    state.imageBuffer = buffer;
    return true;
}

// The output window covering the screen; false (and nothing left) when the window system could not
// make it, since a run without a window could never be stopped.
bool CreateOutputWindow(ModuleState& state) {
    const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    WinRegisterClass(state.anchorBlock, state.title, OutputWindowProc, 0, 0);
    // The teardown follows the kind of window made here, even if the setup dialog changes the
    // setting while saving.
    state.framedAtStart = RecordFlag(kModule.framedWindowOffset) != 0;
    if (state.framedAtStart) {
        ULONG flags = FCF_NOBYTEALIGN; // no title bar, border, menu or buttons
        HWND client = 0;
        state.frameWindow = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, state.title,
                                               nullptr, WS_SYNCPAINT, 0, 0, &client);
        state.outputWindow = client;
        WinSetWindowPos(state.frameWindow, HWND_TOP, 0, 0, cx, cy,
                        SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_DEACTIVATE);
    } else {
        state.frameWindow = 0;
        state.outputWindow = WinCreateWindow(HWND_DESKTOP, state.title, nullptr, WS_VISIBLE, 0, 0,
                                             cx, cy, HWND_DESKTOP, HWND_TOP, 0, nullptr, nullptr);
    }
    if (state.outputWindow == 0) {
        if (state.frameWindow != 0) WinDestroyWindow(state.frameWindow);
        state.frameWindow = 0;
        return false;
    }
    WinSetVisibleRegionNotify(state.outputWindow, TRUE);
    // The blitter is set up as soon as the window handles its first messages.
    WinPostMsg(state.outputWindow, WM_VRNENABLED, MPVOID, MPVOID);
    return true;
}

void ReleaseVideo(ModuleState& state) {
    DiveFreeImageBuffer(state.diveInstance, state.imageBuffer);
    DiveClose(state.diveInstance);
    state.diveInstance = 0;
}

// Undoes a start whose render thread could not be started.
void UndoOutput(ModuleState& state) {
    WinSetVisibleRegionNotify(state.outputWindow, FALSE);
    ReleaseVideo(state);
    WinDestroyWindow(state.framedAtStart ? state.frameWindow : state.outputWindow);
    state.outputWindow = 0;
    state.frameWindow = 0;
}

bool StartThreads(ModuleState& state) {
    state.frameCounter.store(0, std::memory_order_relaxed);
    StartCrashNotice(state.ownerWindow);
    const int render = kModule.renderThread
                           ? _beginthread(kModule.renderThread, nullptr, kRenderStackBytes, nullptr)
                           : -1;
    if (render == -1) {
        StopCrashNotice();
        return false;
    }
    state.renderThreadId = static_cast<TID>(render);
    state.idleDelta = state.priorityFlag != 0 ? kLowIdleDelta : 0;
    DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, state.idleDelta, state.renderThreadId);
    // A watchdog that cannot start goes unnoticed: the stop's wait for it returns at once.
    state.watchdogThreadId =
        static_cast<TID>(_beginthread(WatchdogThread, nullptr, kWatchdogStackBytes, nullptr));
    DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, kBoostDelta, state.watchdogThreadId);
    return true;
}

} // namespace

void BeginSaving() {
    ModuleState& state = State();
    if (state.outputWindow != 0) return; // already saving: a second start is ignored
    ChooseImageSizeForStart(state);
    state.stopFlag.store(0, std::memory_order_relaxed);
    if (!OpenVideo(state)) {
        Beep();
        return;
    }
    if (!CreateOutputWindow(state)) {
        ReleaseVideo(state);
        Beep();
        return;
    }
    if (!StartThreads(state)) {
        UndoOutput(state);
        Beep();
    }
}

void EndSaving() {
    ModuleState& state = State();
    if (state.outputWindow == 0) return;
    StopThreads(state.stopFlag, state.watchdogThreadId, state.renderThreadId,
                KernelThreadOperations());
    StopCrashNotice(); // the render thread has ended: no crash can be signalled any more
    ReleaseRenderMemory();
    WinSetVisibleRegionNotify(state.outputWindow, FALSE);
    ReleaseVideo(state);
    if (state.framedAtStart) {
        WinDestroyWindow(state.frameWindow); // its client goes with it
    } else {
        WinSetWindowPos(state.outputWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
        WinDestroyWindow(state.outputWindow);
    }
    state.outputWindow = 0;
    state.frameWindow = 0;
}

} // namespace somnara::framework
