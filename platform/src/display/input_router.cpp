// Input from the backend to the window system.
#include "display/input_router.h"

#include <cstdlib>

#include "display/desktop.h"
#include "display/display_thread.h"
#include "display/imgui_runner.h"
#include "window/window_system.h"

namespace somnara::platform::display {
namespace {

// The window keys go to: the focus window when it lies in this top-level window, else the
// frame's client, else the top-level window itself.
HWND KeyTarget(HWND top) {
    window::Guard g(window::WindowLock());
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    // Climbs from the focus window through its parents. Reaching top proves the focus lies inside
    // it; a pseudo window or a missing parent ends the climb, and the fallbacks below apply.
    for (window::Window* w = window::Find(focus); w && !window::IsPseudo(w->handle);
         w = window::Find(w->parent))
        if (w->handle == top) return focus;
    if (window::Window* t = window::Find(top))
        for (HWND c : t->children)
            if (window::Window* cw = window::Find(c); cw && cw->id == window::kClientId) return c;
    return top;
}

// The deepest showing window under a point of the top-level window (window coordinates), and the
// point in that window's coordinates.
HWND WindowAt(HWND top, POINTL& p) {
    window::Guard g(window::WindowLock());
    window::Window* w = window::Find(top);
    if (!w) return 0;
    // Each round goes down one level, taking the first visible child in list order that contains
    // the point; a hidden child hides its whole subtree. With a child at (10, 20) sized 100x50,
    // the point (50, 40) is inside and becomes (40, 20). The far edges are exclusive, so x = 110
    // misses.
    for (bool descended = true; descended;) {
        descended = false;
        for (HWND c : w->children) {
            window::Window* cw = window::Find(c);
            if (!cw || !(cw->style & WS_VISIBLE)) continue;
            if (p.x >= cw->x && p.x < cw->x + cw->cx && p.y >= cw->y && p.y < cw->y + cw->cy) {
                p.x -= cw->x;
                p.y -= cw->y;
                w = cw;
                descended = true;
                break;
            }
        }
    }
    return w->handle;
}

LONG HeightOf(HWND hwnd) {
    window::Guard g(window::WindowLock());
    window::Window* w = window::Find(hwnd);
    return w ? w->cy : 0;
}

} // namespace

bool InputRouter::HostedInput(HWND top, const input::InputEvent& event) {
    // False sends the backend on to Key or Mouse. A hosted window consumes the event even without
    // a taker, so presses are noted here, as those methods are not reached.
    if (!IsHosted(top)) return false;
    using Kind = input::InputEvent::Kind;
    if (event.kind == Kind::KeyDown || event.kind == Kind::KeyRepeat ||
        event.kind == Kind::ButtonDown)
        NoteUserInput();
    GiveHostedInput(top, event);
    return true;
}

void InputRouter::Key(HWND top, USHORT virtualKey, USHORT character, bool alt, bool down,
                      bool repeat) {
    if (down && !repeat) NoteUserInput();
    // Releasing a key that has both codes while Alt is down sets all four flags.
    USHORT flags = (virtualKey ? KC_VIRTUALKEY : 0) | (character ? KC_CHAR : 0) |
                   (alt ? KC_ALT : 0) | (down ? 0 : KC_KEYUP);
    HWND target = KeyTarget(top);
    WinPostMsg(target, WM_CHAR, MPFROM2SHORT(flags, 1), MPFROM2SHORT(character, virtualKey));
}

void InputRouter::Mouse(HWND top, int x, int yFromTop, int button, bool down) {
    // A changed count makes the old rest position void; the next motion sets a new one instead of
    // counting as input.
    if (clears_ != UserInputClears()) {
        clears_ = UserInputClears();
        restKnown_ = false;
    }
    if (button) {
        if (down) NoteUserInput();
    } else if (!restKnown_) {
        restKnown_ = true;
        restX_ = x;
        restY_ = yFromTop;
    } else if (std::abs(x - restX_) > kMouseSlack || std::abs(yFromTop - restY_) > kMouseSlack) {
        // The rest position stays put, so slow drift adds up: from rest at x = 100, 104 is still
        // within the slack and 105 counts.
        NoteUserInput();
    }
    // Flips to a bottom-left origin: in a window 200 high, row 0 from the top becomes y = 199 and
    // row 199 becomes 0. WindowAt then rewrites p for the target it returns.
    POINTL p{x, HeightOf(top) - 1 - yFromTop};
    HWND target = WindowAt(top, p);
    ULONG msg = WM_MOUSEMOVE;
    if (button == 1) msg = down ? WM_BUTTON1DOWN : WM_BUTTON1UP;
    if (button == 2) msg = down ? WM_BUTTON2DOWN : WM_BUTTON2UP;
    if (button == 3) msg = down ? WM_BUTTON3DOWN : WM_BUTTON3UP;
    WinPostMsg(target, msg, MPFROM2SHORT(p.x, p.y), MPFROM2SHORT(0, 0));
}

void InputRouter::Placed(HWND top, LONG x, LONG y, LONG cx, LONG cy) {
    // Rest positions are window pixels: a window moved under a still pointer is no mouse move.
    restKnown_ = false;
    // Without SWP_ZORDER the 0 passed as sibling is ignored and the stacking stays as it is.
    WinSetWindowPos(top, 0, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
}

void InputRouter::Minimized(HWND top, bool minimized) {
    window::SetMinimized(top, minimized);
}

void InputRouter::DesktopResized(LONG cx, LONG cy) {
    ResizeDesktop(cx, cy);
}

void InputRouter::CloseAsked(HWND top) {
    NoteUserInput();
    // Posted rather than closed here, so the window's own thread decides what to do.
    WinPostMsg(top, WM_CLOSE, nullptr, nullptr);
}

} // namespace somnara::platform::display
