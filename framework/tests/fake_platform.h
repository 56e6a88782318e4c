// A recording stand-in for the platform calls the start, the stop and the output window make.
// Included by exactly one test file of an executable: its definitions take the place of the
// platform library's, and every call is appended to Calls() as one line of text.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/module.h"
#include "os2/all.h"

namespace fake {

// Never destroyed: the platform library may still make calls while the process exits.
inline std::vector<std::string>& Calls() {
    static auto* calls = new std::vector<std::string>;
    return *calls;
}

// The format attribute lets the compiler check each call's arguments against its format string.
// GCC accepts it on a declaration but not in this place on a definition, hence the separate
// prototype.
inline void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void Record(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    // A line longer than 255 characters is cut and still terminated, so an expected text in a test
    // has to be cut at the same place.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Calls().push_back(line);
}

// What the fake answers.
struct Answers {
    LONG screenWidth = 1024, screenHeight = 768;
    // The three video results can be set to a failure code one at a time, to drive a caller down
    // each of its error paths.
    ULONG queryCapsResult = DIVE_SUCCESS;
    ULONG depth = 32;
    ULONG openResult = DIVE_SUCCESS;
    ULONG allocResult = DIVE_SUCCESS;
    int renderThread = 11; // -1: the render thread cannot start
    int watchdogThread = 12;
    HWND createdWindow = 0x100; // the borderless window, or the frame's client
    HWND createdFrame = 0x200;
    HPS ps = 0x300;
    HRGN region = 0x400;
    BOOL queryRectsResult = TRUE;
    ULONG visibleRects = 60; // the region's rectangles; the query returns at most crc of them
    // SWP lists the height before the width: this is a window 1024 wide and 768 high at position
    // (0, 0), the size of the default screen above.
    SWP windowPos = {0, 768, 1024, 0, 0, 0, 0};
    POINTL mapOffset = {0, 0}; // added by WinMapWindowPoints
    // A flat copy of the last non-null setup. Its pointers still refer to the caller's memory, so
    // read the rectangles from lastRects, which owns its copy.
    SETUP_BLITTER lastSetup = {};
    std::vector<RECTL> lastRects;
    // Null until WinRegisterClass is called; afterwards a test can call the window procedure
    // through it directly, as no messages are delivered here.
    PFNWP registeredProc = nullptr;
    int stopAfterSleeps = -1; // sets the module's stopFlag at that many DosSleep calls
};

// Returns a reference to the one shared set, so a test changes an answer by assigning to a field
// before it runs the code that asks for it.
inline Answers& Answer() {
    static auto* answers = new Answers;
    return *answers;
}

// Call this at the start of a test, since the log and the answers outlive each test. The module
// state is not touched: a stopFlag set by DosSleep stays set until the test clears it.
inline void Reset() {
    Calls().clear();
    Answer() = Answers();
}

} // namespace fake

using fake::Answer;
using fake::Record;

// ---- Windows ----
SOM_API LONG APIENTRY WinQuerySysValue(HWND desktop, LONG index) {
    Record("WinQuerySysValue(%u, %d)", desktop, index);
    // Only the width has its own index; a query for any other value is answered with the screen
    // height.
    return index == SV_CXSCREEN ? Answer().screenWidth : Answer().screenHeight;
}
SOM_API BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ className, PFNWP proc, ULONG style,
                                       ULONG windowWords) {
    Record("WinRegisterClass(%u, %s, %u, %u)", hab, className, style, windowWords);
    Answer().registeredProc = proc;
    return TRUE;
}
SOM_API HWND APIENTRY WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x,
                                      LONG y, LONG cx, LONG cy, HWND owner, HWND insertBehind,
                                      ULONG id, PVOID ctlData, PVOID presParams) {
    // Pointers are logged as present or null, not as addresses, so the line is the same on every
    // run. Text is replaced by "null" because passing a null pointer to %s is undefined.
    Record("WinCreateWindow(%u, %s, %s, 0x%X, %d, %d, %d, %d, %u, %u, %u, %s, %s)", parent,
           className, text ? text : "null", style, x, y, cx, cy, owner, insertBehind, id,
           ctlData ? "data" : "null", presParams ? "params" : "null");
    // Setting createdWindow to 0 makes the creation look failed to the caller.
    return Answer().createdWindow;
}
// Gives out two handles: the frame as the result and the client through the last parameter. Both
// createFlags and client are dereferenced, so neither may be null.
SOM_API HWND APIENTRY WinCreateStdWindow(HWND parent, ULONG frameStyle, PULONG createFlags,
                                         PCSZ clientClass, PCSZ title, ULONG clientStyle,
                                         HMODULE resource, ULONG id, PHWND client) {
    Record("WinCreateStdWindow(%u, 0x%X, 0x%X, %s, %s, 0x%X, %u, %u)", parent, frameStyle,
           *createFlags, clientClass, title ? title : "null", clientStyle, resource, id);
    *client = Answer().createdWindow;
    return Answer().createdFrame;
}
SOM_API BOOL APIENTRY WinDestroyWindow(HWND hwnd) {
    Record("WinDestroyWindow(0x%X)", hwnd);
    return TRUE;
}
SOM_API BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx,
                                      LONG cy, ULONG fl) {
    Record("WinSetWindowPos(0x%X, %u, %d, %d, %d, %d, 0x%X)", hwnd, insertBehind, x, y, cx, cy, fl);
    return TRUE;
}
SOM_API BOOL APIENTRY WinSetVisibleRegionNotify(HWND hwnd, BOOL enable) {
    Record("WinSetVisibleRegionNotify(0x%X, %u)", hwnd, enable);
    return TRUE;
}
// The message is logged and dropped; no window procedure runs because of it.
SOM_API BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Record("WinPostMsg(0x%X, 0x%X, %p, %p)", hwnd, msg, mp1, mp2);
    return TRUE;
}
SOM_API MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM, MPARAM) {
    Record("WinDefWindowProc(0x%X, 0x%X)", hwnd, msg);
    // An unusual value, so a test can tell that a window procedure passed on the default result
    // instead of returning its own.
    return MRFROMLONG(77);
}
SOM_API HPS APIENTRY WinGetPS(HWND hwnd) {
    Record("WinGetPS(0x%X)", hwnd);
    return Answer().ps;
}
SOM_API BOOL APIENTRY WinReleasePS(HPS ps) {
    Record("WinReleasePS(0x%X)", ps);
    return TRUE;
}
SOM_API LONG APIENTRY WinQueryVisibleRegion(HWND hwnd, HRGN region) {
    // The region gets no contents here. Its rectangles come from visibleRects when
    // GpiQueryRegionRects is called.
    Record("WinQueryVisibleRegion(0x%X, 0x%X)", hwnd, region);
    return 1;
}
SOM_API BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP swp) {
    Record("WinQueryWindowPos(0x%X)", hwnd);
    *swp = Answer().windowPos;
    return TRUE;
}
SOM_API HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd) {
    Record("WinQueryWindow(0x%X, %d)", hwnd, cmd);
    // The same handle for every relation asked for, and different from the default window and
    // frame handles, so it can be recognised in later lines.
    return 0x500;
}
SOM_API BOOL APIENTRY WinMapWindowPoints(HWND from, HWND to, PPOINTL points, LONG count) {
    // Logs the first point before it is moved, so at least one point must be passed. With
    // mapOffset {100, 50}, a point (0, 0) is logged as (0, 0) and comes back as (100, 50).
    Record("WinMapWindowPoints(0x%X, %u, (%d, %d), %d)", from, to, points->x, points->y, count);
    for (LONG i = 0; i < count; ++i) {
        points[i].x += Answer().mapOffset.x;
        points[i].y += Answer().mapOffset.y;
    }
    return TRUE;
}

// ---- Painting ----
SOM_API HPS APIENTRY WinBeginPaint(HWND hwnd, HPS ps, PRECTL update) {
    // A passed update rectangle is only noted, not filled in; the caller's values stay as they
    // were.
    Record("WinBeginPaint(0x%X, %u, %s)", hwnd, ps, update ? "rect" : "null");
    return Answer().ps;
}
SOM_API BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL rect) {
    Record("WinQueryWindowRect(0x%X)", hwnd);
    *rect = {0, 0, Answer().windowPos.cx, Answer().windowPos.cy};
    return TRUE;
}
SOM_API BOOL APIENTRY WinFillRect(HPS ps, PRECTL rect, LONG color) {
    // The four numbers are left, bottom, right, top, the field order of RECTL, with the origin at
    // the lower left.
    Record("WinFillRect(0x%X, {%d, %d, %d, %d}, %d)", ps, rect->xLeft, rect->yBottom, rect->xRight,
           rect->yTop, color);
    return TRUE;
}
SOM_API LONG APIENTRY WinDrawText(HPS ps, LONG length, PCSZ text, PRECTL rect, LONG foreground,
                                  LONG background, ULONG flags) {
    Record("WinDrawText(0x%X, %d, %s, {%d, %d, %d, %d}, %d, %d, 0x%X)", ps, length, text,
           rect->xLeft, rect->yBottom, rect->xRight, rect->yTop, foreground, background, flags);
    return 1;
}
SOM_API BOOL APIENTRY WinEndPaint(HPS ps) {
    Record("WinEndPaint(0x%X)", ps);
    return TRUE;
}

// ---- Regions ----
SOM_API HRGN APIENTRY GpiCreateRegion(HPS ps, LONG count, PRECTL rects) {
    Record("GpiCreateRegion(0x%X, %d, %s)", ps, count, rects ? "rects" : "null");
    return Answer().region;
}
SOM_API BOOL APIENTRY GpiQueryRegionRects(HPS ps, HRGN region, PRECTL bound, PRGNRECT control,
                                          PRECTL rects) {
    // The control block is logged before crcReturned is written, so the line shows just what the
    // caller asked for. The bounding rectangle is only noted as present or null.
    Record("GpiQueryRegionRects(0x%X, 0x%X, %s, {%u, %u, %u})", ps, region,
           bound ? "bound" : "null", control->ircStart, control->crc, control->ulDirection);
    // On failure the rectangles and crcReturned keep the caller's values.
    if (!Answer().queryRectsResult) return FALSE;
    // With 60 visible rectangles and room for 50, 50 are returned; with room for 100, 60. ircStart
    // plays no part, so a second query starts from the first rectangle again.
    ULONG n = Answer().visibleRects < control->crc ? Answer().visibleRects : control->crc;
    // Rectangle i covers x from 10i to 10i + 5 and y from 0 to 7, so number 2 is {20, 0, 25, 7}.
    // They do not overlap, and each shows its index.
    for (ULONG i = 0; i < n; ++i)
        rects[i] = {LONG(i * 10), 0, LONG(i * 10 + 5), 7};
    control->crcReturned = n;
    return TRUE;
}
SOM_API BOOL APIENTRY GpiDestroyRegion(HPS ps, HRGN region) {
    Record("GpiDestroyRegion(0x%X, 0x%X)", ps, region);
    return TRUE;
}

// ---- Video ----
SOM_API ULONG APIENTRY DiveQueryCaps(PDIVE_CAPS caps, ULONG bufferType) {
    Record("DiveQueryCaps(%u, %u, %s, %u)", caps->ulStructLen, caps->ulFormatLength,
           caps->pFormatData ? "formats" : "null", bufferType);
    // The depth is written even when the result is a failure. The other fields keep what the
    // caller put there.
    caps->ulDepth = Answer().depth;
    return Answer().queryCapsResult;
}
SOM_API ULONG APIENTRY DiveOpen(HDIVE* instance, BOOL nonScreen, PVOID frameBuffer) {
    Record("DiveOpen(%u, %s)", nonScreen, frameBuffer ? "buffer" : "null");
    *instance = Answer().openResult == DIVE_SUCCESS ? 0x51 : 0;
    // A failed open has already stored 0 as the instance, a successful one 0x51, which then
    // appears in the later video calls.
    return Answer().openResult;
}
SOM_API ULONG APIENTRY DiveClose(HDIVE instance) {
    Record("DiveClose(0x%X)", instance);
    return 0;
}
SOM_API ULONG APIENTRY DiveAllocImageBuffer(HDIVE instance, PULONG buffer, FOURCC format,
                                            ULONG width, ULONG height, ULONG lineBytes,
                                            PBYTE memory) {
    Record("DiveAllocImageBuffer(0x%X, %s, %u, %u, %u, %s)", instance,
           format == FOURCC_LUT8 ? "LUT8" : "?", width, height, lineBytes,
           memory ? "memory" : "null");
    *buffer = 5;
    // Buffer number 5 is handed out even with a failing result, so callers must go by the result
    // and not by the number.
    return Answer().allocResult;
}
SOM_API ULONG APIENTRY DiveFreeImageBuffer(HDIVE instance, ULONG buffer) {
    Record("DiveFreeImageBuffer(0x%X, %u)", instance, buffer);
    return 0;
}
SOM_API ULONG APIENTRY DiveBeginImageBufferAccess(HDIVE instance, ULONG buffer, PBYTE* address,
                                                  PULONG, PULONG) {
    Record("DiveBeginImageBufferAccess(0x%X, %u)", instance, buffer);
    // One 16-byte block serves every call and keeps its contents between tests. Code run against
    // this fake must write no more than 16 bytes through the address; the line size and line count
    // are not filled in.
    static BYTE image[16];
    *address = image;
    return 0;
}
SOM_API ULONG APIENTRY DiveEndImageBufferAccess(HDIVE instance, ULONG buffer) {
    Record("DiveEndImageBufferAccess(0x%X, %u)", instance, buffer);
    return 0;
}
SOM_API ULONG APIENTRY DiveSetupBlitter(HDIVE instance, PSETUP_BLITTER setup) {
    Record("DiveSetupBlitter(0x%X, %s)", instance, setup ? "setup" : "null");
    // A call with a null setup is logged but leaves lastSetup and lastRects alone, so the last
    // real setup can still be checked after it.
    if (setup) {
        Answer().lastSetup = *setup;
        // The setup only points to its rectangles, and the caller may reuse that memory after the
        // call, so they are copied now.
        Answer().lastRects.assign(setup->pVisDstRects, setup->pVisDstRects + setup->ulNumDstRects);
    }
    return 0;
}
SOM_API ULONG APIENTRY DiveBlitImage(HDIVE instance, ULONG source, ULONG destination) {
    Record("DiveBlitImage(0x%X, %u, %u)", instance, source, destination);
    return 0;
}
SOM_API ULONG APIENTRY DiveSetSourcePalette(HDIVE instance, ULONG first, ULONG count, PBYTE) {
    Record("DiveSetSourcePalette(0x%X, %u, %u)", instance, first, count);
    return 0;
}
SOM_API ULONG APIENTRY DiveSetDestinationPalette(HDIVE instance, ULONG first, ULONG count,
                                                 PBYTE entries) {
    Record("DiveSetDestinationPalette(0x%X, %u, %u, %s)", instance, first, count,
           entries ? "entries" : "null");
    return 0;
}

// ---- Kernel and runtime ----
SOM_API APIRET APIENTRY DosSetPriority(ULONG scope, ULONG priorityClass, LONG delta, ULONG id) {
    Record("DosSetPriority(%u, %u, %d, %u)", scope, priorityClass, delta, id);
    return 0;
}
SOM_API APIRET APIENTRY DosWaitThread(TID* tid, ULONG option) {
    // Returns at once: _beginthread below starts no thread, so there is none to wait for.
    Record("DosWaitThread(%u, %u)", *tid, option);
    return 0;
}
SOM_API APIRET APIENTRY DosSleep(ULONG milliseconds) {
    Record("DosSleep(%u)", milliseconds);
    // Counts down without really sleeping, which lets a loop that runs until stopFlag end by
    // itself. With 2, the first call leaves 1 and the second reaches 0 and sets the flag; later
    // calls find 0 and do nothing more. The default -1 is not counted at all.
    if (Answer().stopAfterSleeps > 0 && --Answer().stopAfterSleeps == 0)
        somnara::framework::State().stopFlag = 1;
    return 0;
}
SOM_API APIRET APIENTRY DosBeep(ULONG frequency, ULONG milliseconds) {
    Record("DosBeep(%u, %u)", frequency, milliseconds);
    return 0;
}
SOM_API APIRET APIENTRY DosSetExceptionHandler(PEXCEPTIONREGISTRATIONRECORD record) {
    // Only logs whether the record is already linked to another. Nothing is installed, so a fault
    // would not reach the handler.
    Record("DosSetExceptionHandler(%s)", record->prev_structure ? "linked" : "0");
    return 0;
}
SOM_API APIRET APIENTRY DosUnsetExceptionHandler(PEXCEPTIONREGISTRATIONRECORD) {
    Record("DosUnsetExceptionHandler");
    return 0;
}
// Unlike the real call this one returns, so the code after a DosExit goes on running in a test.
SOM_API void APIENTRY DosExit(ULONG action, ULONG result) {
    Record("DosExit(%u, %u)", action, result);
}
SOM_API int APIENTRY _beginthread(void (*start)(void*), void* stack, unsigned stackSize,
                                  void* arg) {
    // The start routine is only compared, not run. Anything other than the module's own render
    // thread is taken for the watchdog, so a further kind of thread would need its own case here.
    const bool render = start == somnara::framework::kModule.renderThread;
    Record("_beginthread(%s, %s, %u, %s)", render ? "render" : "watchdog", stack ? "stack" : "null",
           stackSize, arg ? "arg" : "null");
    return render ? Answer().renderThread : Answer().watchdogThread;
}
