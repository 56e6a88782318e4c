// Dialog items by id: WinWindowFromID, WinSendDlgItemMsg, WinSetDlgItemText,
// WinQueryDlgItemText and WinQueryDlgItemShort.
#include <cerrno>
#include <cstdlib>
#include <string>

#include "dialog/dialog_internal.h"
#include "window/window_system.h"

using namespace somnara::platform;

SOM_API HWND APIENTRY WinWindowFromID(HWND parent, ULONG id) {
    if (dialog::DialogRecord* d = dialog::FindDialog(parent)) return dialog::ControlById(*d, id);
    window::Guard g(window::WindowLock());
    window::Window* w = window::Find(parent);
    if (!w) return 0;
    for (HWND c : w->children)
        if (window::Window* cw = window::Find(c); cw && cw->id == id && !cw->destroying) return c;
    return 0;
}

SOM_API MRESULT APIENTRY WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1,
                                           MPARAM mp2) {
    HWND item = WinWindowFromID(dialog, id);
    return item ? WinSendMsg(item, msg, mp1, mp2) : nullptr;
}

SOM_API BOOL APIENTRY WinSetDlgItemText(HWND dialog, ULONG id, PCSZ text) {
    HWND item = WinWindowFromID(dialog, id);
    return item ? WinSetWindowText(item, text) : FALSE;
}

SOM_API ULONG APIENTRY WinQueryDlgItemText(HWND dialog, ULONG id, LONG bufferLength, PSZ buffer) {
    HWND item = WinWindowFromID(dialog, id);
    if (!item) {
        if (buffer && bufferLength > 0) buffer[0] = 0;
        return 0;
    }
    return (ULONG)WinQueryWindowText(item, bufferLength, buffer);
}

// The item's whole text as a decimal number (leading blanks and a sign allowed) within the range
// of a signed or unsigned 16-bit value; anything else leaves *result as it was and gives FALSE.
SOM_API BOOL APIENTRY WinQueryDlgItemShort(HWND dialog, ULONG id, SHORT* result, BOOL signedValue) {
    char text[64] = {};
    if (!WinWindowFromID(dialog, id)) return FALSE;
    WinQueryDlgItemText(dialog, id, sizeof text, text);
    std::string s = text;
    size_t start = s.find_first_not_of(" \t");
    if (start == std::string::npos) return FALSE;
    s = s.substr(start);
    size_t end = s.find_last_not_of(" \t");
    s = s.substr(0, end + 1);
    if (!signedValue && s[0] == '-') return FALSE;
    errno = 0;
    char* stop = nullptr;
    long value = std::strtol(s.c_str(), &stop, 10);
    if (stop == s.c_str() || *stop != '\0' || errno == ERANGE) return FALSE;
    if (signedValue ? (value < -32768 || value > 32767) : (value < 0 || value > 65535))
        return FALSE;
    if (result) *result = (SHORT)value;
    return TRUE;
}

namespace somnara::platform::dialog {} // namespace somnara::platform::dialog
