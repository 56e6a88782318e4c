// What a window carries besides its placement: enabled state, focus, text, window words and
// presentation parameters.
#include <algorithm>
#include <cstring>

#include "window/window_system.h"

namespace somnara::platform::window {
namespace {
// Zero means that no window has the focus. WinSetFocus stores the desktop as zero too, so a query
// never hands back HWND_DESKTOP.
HWND focusWindow = 0; // guarded by the window lock
} // namespace

// Takes no lock itself, so the caller must already hold the window lock. The focus is cleared
// without a WM_SETFOCUS; left in place, the handle would make a later WinSetFocus deliver to a
// window that is gone.
void DropFocusIf(const std::vector<HWND>& gone) {
    if (std::find(gone.begin(), gone.end(), focusWindow) != gone.end()) focusWindow = 0;
}

} // namespace somnara::platform::window

using namespace somnara::platform::window;

SOM_API BOOL APIENTRY WinIsWindow(HAB, HWND hwnd) {
    Guard g(WindowLock());
    Window* w = Find(hwnd);
    // A window being destroyed can still be found, yet counts as no window here.
    return w && !w->destroying;
}

SOM_API BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL enable) {
    // Carried out of the locked block so that WM_ENABLE is delivered after this call has let the
    // window lock go.
    bool changed;
    {
        Guard g(WindowLock());
        Window* w = Find(hwnd);
        if (!w || IsPseudo(hwnd)) return FALSE;
        // The style bit means disabled, hence the negation. Enabling an enabled window gives was =
        // true and changed = false: no repaint and no message, but still TRUE.
        bool was = !(w->style & WS_DISABLED);
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
        changed = was != bool(enable);
        if (changed && IsShowing(*w)) InvalidateTree(*w);
    }
    if (changed) Deliver(hwnd, WM_ENABLE, MPFROMLONG(enable ? TRUE : FALSE), nullptr);
    return TRUE;
}

SOM_API BOOL APIENTRY WinIsWindowEnabled(HWND hwnd) {
    Guard g(WindowLock());
    Window* w = Find(hwnd);
    // Looks at the window's own bit only; a disabled parent makes no difference.
    return w && !(w->style & WS_DISABLED);
}

SOM_API BOOL APIENTRY WinSetFocus(HWND, HWND hwnd) {
    HWND old;
    {
        Guard g(WindowLock());
        // Zero and the desktop skip the lookup, as both mean taking the focus away from whichever
        // window has it.
        if (hwnd && hwnd != HWND_DESKTOP && !Find(hwnd)) return FALSE;
        if (hwnd == HWND_DESKTOP) hwnd = 0;
        old = focusWindow;
        if (old == hwnd) return TRUE;
        // Stored before either message goes out, so a handler that asks for the focus during
        // WM_SETFOCUS already gets the new window.
        focusWindow = hwnd;
    }
    // The window losing the focus hears first, then the one gaining it.
    if (old) Deliver(old, WM_SETFOCUS, MPFROMLONG(hwnd), MPFROMLONG(FALSE));
    if (hwnd) Deliver(hwnd, WM_SETFOCUS, MPFROMLONG(old), MPFROMLONG(TRUE));
    return TRUE;
}

SOM_API HWND APIENTRY WinQueryFocus(HWND) {
    Guard g(WindowLock());
    return focusWindow;
}

SOM_API BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ text) {
    Guard g(WindowLock());
    Window* w = Find(hwnd);
    if (!w || IsPseudo(hwnd)) return FALSE;
    // A null text is stored as an empty one.
    w->text = text ? text : "";
    if (IsShowing(*w)) InvalidateTree(*w);
    return TRUE;
}

SOM_API LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG bufferLength, PCHAR buffer) {
    Guard g(WindowLock());
    Window* w = Find(hwnd);
    if (!w || bufferLength <= 0 || !buffer) {
        // A failed query still leaves an empty string wherever there is room for the terminator.
        if (buffer && bufferLength > 0) buffer[0] = 0;
        return 0;
    }
    // One byte is kept for the terminator: a text of 10 bytes in a buffer of 8 gives 7 bytes, a
    // zero, and the result 7.
    LONG n = std::min<LONG>(bufferLength - 1, (LONG)w->text.size());
    std::memcpy(buffer, w->text.data(), n);
    buffer[n] = 0;
    return n;
}

SOM_API LONG APIENTRY WinQueryWindowTextLength(HWND hwnd) {
    Guard g(WindowLock());
    Window* w = Find(hwnd);
    // The terminator is not counted, so a buffer for WinQueryWindowText needs one byte more.
    return w ? (LONG)w->text.size() : 0;
}

SOM_API BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG value) {
    Guard g(WindowLock());
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    // The style has its own field outside the window words. Writing it here sends no message and
    // repaints nothing, unlike WinEnableWindow or WinShowWindow.
    if (index == QWL_STYLE) {
        w->style = value;
        return TRUE;
    }
    // An index is a byte offset in steps of 4: 8 means words[2], while 6 is refused. The negative
    // test comes first, before the cast to size_t could turn the index into a huge one.
    if (index < 0 || index % 4 || size_t(index / 4) >= w->words.size()) {
        Complain("WinSetWindowULong", "no window word at index " + std::to_string(index));
        return FALSE;
    }
    w->words[index / 4] = value;
    return TRUE;
}

SOM_API ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index) {
    Guard g(WindowLock());
    Window* w = Find(hwnd);
    if (!w) return 0;
    if (index == QWL_STYLE) return w->style;
    if (index < 0 || index % 4 || size_t(index / 4) >= w->words.size()) {
        Complain("WinQueryWindowULong", "no window word at index " + std::to_string(index));
        return 0;
    }
    // Cut to the width of a ULONG; a pointer stored in the slot has to be read with
    // WinQueryWindowPtr.
    return (ULONG)w->words[index / 4];
}

SOM_API BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID pointer) {
    Guard g(WindowLock());
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    if (index < 0 || index % 4 || size_t(index / 4) >= w->words.size()) {
        Complain("WinSetWindowPtr", "no window word at index " + std::to_string(index));
        return FALSE;
    }
    // The whole pointer goes into one slot, so the word at index + 4 is untouched. Only the
    // address is kept, not what it points to.
    w->words[index / 4] = reinterpret_cast<uintptr_t>(pointer);
    return TRUE;
}

SOM_API PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index) {
    Guard g(WindowLock());
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    if (index < 0 || index % 4 || size_t(index / 4) >= w->words.size()) {
        Complain("WinQueryWindowPtr", "no window word at index " + std::to_string(index));
        return nullptr;
    }
    return reinterpret_cast<PVOID>(w->words[index / 4]);
}

SOM_API BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG id, ULONG length, PVOID value) {
    {
        Guard g(WindowLock());
        Window* w = Find(hwnd);
        // A null value is accepted with length zero, which stores an empty parameter.
        if (!w || IsPseudo(hwnd) || (length && !value)) return FALSE;
        auto* bytes = static_cast<const BYTE*>(value);
        // The bytes are copied and replace the earlier value, so the caller may reuse its buffer.
        w->presParams[id].assign(bytes, bytes + length);
        if (IsShowing(*w)) InvalidateTree(*w);
    }
    // Sent even when the new value equals the old one.
    Deliver(hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(id), nullptr);
    return TRUE;
}

SOM_API ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG foundId,
                                         ULONG bufferLength, PVOID buffer, ULONG) {
    Guard g(WindowLock());
    Window* w = Find(hwnd);
    if (!w) return 0;
    // The first id that is set wins, so id2 serves as the fallback for id1; a zero id is skipped.
    for (ULONG id : {id1, id2}) {
        if (!id) continue;
        auto it = w->presParams.find(id);
        if (it == w->presParams.end()) continue;
        // A longer value is cut to the buffer: 12 stored bytes and room for 8 give 8 bytes and the
        // result 8.
        ULONG n = std::min<ULONG>(bufferLength, (ULONG)it->second.size());
        if (buffer) std::memcpy(buffer, it->second.data(), n);
        if (foundId) *foundId = id;
        return n;
    }
    // Tells a parameter that is not set from one stored empty, as both return 0.
    if (foundId) *foundId = 0;
    return 0;
}
