// Input from the backend to the window system.
#include "display/input_router.h"

#include <SDL.h>

#include <cstdlib>

#include "display/display_thread.h"
#include "display/imgui_runner.h"
#include "window/window_system.h"

namespace somnara::platform::display {
namespace {

struct KeyCode {
    USHORT vk = 0;
    USHORT ch = 0;
};

KeyCode Translate(int key, int mods) {
    bool shift = mods & KMOD_SHIFT;
    switch (key) {
    case SDLK_TAB:
        return {USHORT(shift ? VK_BACKTAB : VK_TAB), 0};
    case SDLK_RETURN:
        return {VK_NEWLINE, '\r'};
    case SDLK_KP_ENTER:
        return {VK_ENTER, '\r'};
    case SDLK_ESCAPE:
        return {VK_ESC, 0x1B};
    case SDLK_SPACE:
        return {VK_SPACE, ' '};
    case SDLK_LEFT:
        return {VK_LEFT, 0};
    case SDLK_RIGHT:
        return {VK_RIGHT, 0};
    case SDLK_UP:
        return {VK_UP, 0};
    case SDLK_DOWN:
        return {VK_DOWN, 0};
    default:
        break;
    }
    if (key >= 32 && key < 127) {
        int c = key;
        if (shift && c >= 'a' && c <= 'z') c -= 'a' - 'A';
        return {0, USHORT(c)};
    }
    return {};
}

// The window keys go to: the focus window when it lies in this top-level window, else the
// frame's client, else the top-level window itself.
HWND KeyTarget(HWND top) {
    window::Guard g(window::WindowLock());
    HWND focus = WinQueryFocus(HWND_DESKTOP);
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

bool InputRouter::HostedEvent(HWND top, const SDL_Event& event) {
    if (!IsHosted(top)) return false;
    if (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN) NoteUserInput();
    return FeedHostedEvent(top, event);
}

void InputRouter::Key(HWND top, int sdlKey, int mods, bool down, bool repeat) {
    KeyCode k = Translate(sdlKey, mods);
    if (down && !repeat) NoteUserInput();
    USHORT flags = (k.vk ? KC_VIRTUALKEY : 0) | (k.ch ? KC_CHAR : 0) |
                   ((mods & KMOD_ALT) ? KC_ALT : 0) | (down ? 0 : KC_KEYUP);
    HWND target = KeyTarget(top);
    WinPostMsg(target, WM_CHAR, MPFROM2SHORT(flags, 1), MPFROM2SHORT(k.ch, k.vk));
}

void InputRouter::Mouse(HWND top, int x, int yFromTop, int button, bool down) {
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
        NoteUserInput();
    }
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
    WinSetWindowPos(top, 0, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
}

void InputRouter::Minimized(HWND top, bool minimized) {
    window::SetMinimized(top, minimized);
}

void InputRouter::CloseAsked(HWND top) {
    NoteUserInput();
    WinPostMsg(top, WM_CLOSE, nullptr, nullptr);
}

} // namespace somnara::platform::display
