// Frame windows: WinCreateStdWindow and the frame's own window procedure. A frame holds its client
// (id 0x8008) over its area less the border and title bar its creation flags ask for.
#include "window/window_system.h"

namespace somnara::platform::window {

MRESULT APIENTRY FrameWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CLOSE: {
        // The client decides; without one the frame's thread is asked to quit.
        HWND client = 0;
        {
            Guard g(WindowLock());
            if (Window* f = Find(hwnd))
                for (HWND c : f->children)
                    if (Window* cw = Find(c); cw && cw->id == kClientId) client = c;
        }
        if (client) return WinSendMsg(client, msg, mp1, mp2);
        WinPostMsg(0, WM_QUIT, nullptr, nullptr);
        return nullptr;
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace somnara::platform::window

using namespace somnara::platform::window;

SOM_API HWND APIENTRY WinCreateStdWindow(HWND parent, ULONG frameStyle, PULONG createFlags,
                                         PCSZ clientClass, PCSZ title, ULONG clientStyle, HMODULE,
                                         ULONG id, PHWND client) {
    ULONG flags = createFlags ? *createFlags : 0;
    constexpr ULONG known =
        FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_DLGBORDER | FCF_NOBYTEALIGN;
    if (flags & ~known)
        Complain("WinCreateStdWindow",
                 "unsupported frame flags ignored: " + std::to_string(flags & ~known));
    if (client) *client = 0;
    // Created hidden, shown once the client is in place.
    HWND frame = WinCreateWindow(parent, kFrameClass, title, frameStyle & ~WS_VISIBLE, 0, 0, 0, 0,
                                 0, HWND_TOP, id, nullptr, nullptr);
    if (!frame) return 0;
    {
        Guard g(WindowLock());
        Window* f = Find(frame);
        f->frameFlags = flags;
    }
    if (clientClass && *clientClass) {
        HWND c = WinCreateWindow(frame, clientClass, nullptr, clientStyle | WS_VISIBLE, 0, 0, 0, 0,
                                 frame, HWND_TOP, kClientId, nullptr, nullptr);
        if (!c) {
            WinDestroyWindow(frame);
            return 0;
        }
        if (client) *client = c;
        Guard g(WindowLock());
        LayOutFrame(*Find(frame));
    }
    if (frameStyle & WS_VISIBLE) WinShowWindow(frame, TRUE);
    return frame;
}
