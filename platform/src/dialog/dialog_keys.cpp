// The dialog keys: Escape cancels, Enter presses the focused push button or else the default one,
// Tab and Shift+Tab go from tab stop to tab stop (a radio group is one stop, at its chosen button),
// the arrow keys move within a group (choosing radio buttons as they go), and Alt with a letter
// (or the letter alone when the focus is on a button) picks the control whose text marks it with
// '~': a button is pressed, a check box or radio button clicked, a text's next control focused.
#include <algorithm>
#include <cctype>
#include <string>

#include "controls/control_state.h"
#include "dialog/dialog_internal.h"
#include "input/key_event.h"

namespace somnara::platform::dialog {

namespace {

using controls::Kind;

bool Usable(HWND c) {
    return WinIsWindowVisible(c) && WinIsWindowEnabled(c);
}

Kind KindOf(HWND c) {
    auto* s = controls::StateOf(c);
    return s ? s->kind : Kind::Text;
}

bool Focusable(HWND c) {
    auto* s = controls::StateOf(c);
    return s && controls::TakesFocus(s->kind) && Usable(c);
}

// The tab stops in template order; a radio group counts once, at its checked button.
std::vector<HWND> TabStops(const DialogRecord& d) {
    std::vector<HWND> stops;
    std::vector<HWND> seenGroups;
    for (HWND c : d.controls) {
        if (!Focusable(c)) continue;
        if (KindOf(c) == Kind::RadioButton) {
            std::vector<HWND> group = GroupOf(c);
            if (std::find(seenGroups.begin(), seenGroups.end(), group.front()) != seenGroups.end())
                continue;
            seenGroups.push_back(group.front());
            HWND chosen = c;
            for (HWND g : group)
                if (KindOf(g) == Kind::RadioButton && Focusable(g) && controls::StateOf(g)->checked)
                    chosen = g;
            stops.push_back(chosen);
            continue;
        }
        if (WinQueryWindowULong(c, QWL_STYLE) & WS_TABSTOP) stops.push_back(c);
    }
    return stops;
}

void MoveTab(const DialogRecord& d, bool forward) {
    std::vector<HWND> stops = TabStops(d);
    if (stops.empty()) return;
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    // Where the focus stands in template order decides the next stop.
    auto order = [&](HWND c) {
        return std::find(d.controls.begin(), d.controls.end(), c) - d.controls.begin();
    };
    HWND next = forward ? stops.front() : stops.back();
    if (DialogOfControl(focus) == &d) {
        long at = order(focus);
        if (forward) {
            for (HWND s : stops)
                if (order(s) > at) {
                    next = s;
                    break;
                }
        } else {
            for (auto it = stops.rbegin(); it != stops.rend(); ++it)
                if (order(*it) < at) {
                    next = *it;
                    break;
                }
        }
    }
    WinSetFocus(HWND_DESKTOP, next);
}

void MoveInGroup(const DialogRecord&, HWND focus, bool forward) {
    std::vector<HWND> group = GroupOf(focus);
    std::vector<HWND> usable;
    for (HWND c : group)
        if (Focusable(c)) usable.push_back(c);
    auto it = std::find(usable.begin(), usable.end(), focus);
    if (usable.size() < 2 || it == usable.end()) return;
    size_t at = (size_t)(it - usable.begin());
    HWND next = usable[(at + (forward ? 1 : usable.size() - 1)) % usable.size()];
    WinSetFocus(HWND_DESKTOP, next);
    if (KindOf(next) == Kind::RadioButton) WinSendMsg(next, BM_CLICK, nullptr, nullptr);
}

void PressEnter(const DialogRecord& d) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (DialogOfControl(focus) == &d && KindOf(focus) == Kind::PushButton && Usable(focus)) {
        WinSendMsg(focus, BM_CLICK, nullptr, nullptr);
        return;
    }
    for (HWND c : d.controls)
        if (auto* s = controls::StateOf(c); s && s->isDefault && Usable(c)) {
            WinSendMsg(c, BM_CLICK, nullptr, nullptr);
            return;
        }
}

bool PickMnemonic(const DialogRecord& d, char letter) {
    letter = (char)std::tolower((unsigned char)letter);
    for (size_t i = 0; i < d.controls.size(); ++i) {
        HWND c = d.controls[i];
        char buffer[256] = {};
        WinQueryWindowText(c, sizeof buffer, buffer);
        char marked = controls::MnemonicOf(buffer);
        if (!marked || std::tolower((unsigned char)marked) != letter) continue;
        if (!WinIsWindowVisible(c)) continue;
        Kind kind = KindOf(c);
        if (kind == Kind::Text || kind == Kind::GroupBox) {
            // The label's control is the next one that takes the focus.
            for (size_t j = i + 1; j < d.controls.size(); ++j)
                if (Focusable(d.controls[j])) {
                    WinSetFocus(HWND_DESKTOP, d.controls[j]);
                    return true;
                }
            return true;
        }
        if (!Usable(c)) return true;
        if (kind == Kind::PushButton) {
            WinSendMsg(c, BM_CLICK, nullptr, nullptr);
        } else if (kind == Kind::CheckBox || kind == Kind::RadioButton) {
            WinSetFocus(HWND_DESKTOP, c);
            WinSendMsg(c, BM_CLICK, nullptr, nullptr);
        } else {
            WinSetFocus(HWND_DESKTOP, c);
        }
        return true;
    }
    return false;
}

} // namespace

HWND FirstTabStop(const DialogRecord& d) {
    std::vector<HWND> stops = TabStops(d);
    return stops.empty() ? 0 : stops.front();
}

bool HandleDialogKey(HWND dialog, MPARAM mp1, MPARAM mp2) {
    DialogRecord* d = FindDialog(dialog);
    if (!d) return false;
    USHORT flags = SHORT1FROMMP(mp1);
    if (flags & KC_KEYUP) return true;
    USHORT character = SHORT1FROMMP(mp2);
    USHORT vk = (flags & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    bool focusInDialog = DialogOfControl(focus) == d;
    if (input::Confirms(vk)) {
        PressEnter(*d);
        return true;
    }
    switch (vk) {
    case VK_ESC:
        WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return true;
    case VK_TAB:
    case VK_BACKTAB:
        MoveTab(*d, vk == VK_TAB && !(flags & KC_SHIFT));
        return true;
    case VK_UP:
    case VK_LEFT:
    case VK_DOWN:
    case VK_RIGHT:
        if (focusInDialog) MoveInGroup(*d, focus, vk == VK_DOWN || vk == VK_RIGHT);
        return true;
    default:
        break;
    }
    if ((flags & KC_CHAR) && std::isalnum(character)) {
        // Plain letters pick mnemonics only when the focus is not where text is typed.
        bool typing = focusInDialog &&
                      (KindOf(focus) == Kind::EntryField || KindOf(focus) == Kind::SpinButton);
        if ((flags & KC_ALT) || !typing) return PickMnemonic(*d, (char)character);
    }
    return false;
}

} // namespace somnara::platform::dialog
