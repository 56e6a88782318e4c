// WinMessageBox: a small modal dialog with the caption, the text and an OK button, sized to the
// text. While it is open it is the active dialog; OK (or Enter) ends it with MBID_OK, Escape and
// Close with MBID_CANCEL.
#include <algorithm>
#include <string>

#include "dialog/dialog_internal.h"
#include "display/imgui_host.h"

SOM_API ULONG APIENTRY WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG id,
                                     ULONG style) {
    using namespace somnara::platform;
    (void)style; // only MB_OK (an OK button, no icon) is offered
    std::string message = text ? text : "";
    // Dialog units: a character is four across and eight up. Lines are counted the way the text
    // control wraps them, at blanks, with a character of slack on each line.
    size_t charsPerLine = std::clamp<size_t>(message.size(), 24, 72);
    size_t lines = 1, column = 0;
    size_t start = 0;
    while (start <= message.size()) {
        size_t end = message.find(' ', start);
        if (end == std::string::npos) end = message.size();
        size_t word = end - start;
        if (column > 0 && column + 1 + word > charsPerLine) {
            ++lines;
            column = word;
        } else {
            column += (column > 0 ? 1 : 0) + word;
        }
        start = end + 1;
    }
    SHORT textWidth = (SHORT)((charsPerLine + 2) * 4);
    SHORT textHeight = (SHORT)(lines * 8 + 4);
    SHORT width = (SHORT)(textWidth + 16);
    SHORT height = (SHORT)(textHeight + 34);
    const DLGCONTROL controls[] = {
        DLGCONTROL{DLGK_FRAME,
                   id,
                   caption ? caption : "",
                   0,
                   0,
                   width,
                   height,
                   FCS_TITLEBAR | FCS_SYSMENU | FCS_DLGBORDER,
                   {},
                   0},
        DLGCONTROL{DLGK_TEXT,
                   0xFFFF,
                   message.c_str(),
                   8,
                   28,
                   textWidth,
                   textHeight,
                   WS_VISIBLE | WS_GROUP | DT_CENTER | DT_VCENTER | DT_WORDBREAK,
                   {},
                   0},
        DLGCONTROL{DLGK_PUSHBUTTON,
                   MBID_OK,
                   "OK",
                   (SHORT)((width - 40) / 2),
                   6,
                   40,
                   14,
                   WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT,
                   {},
                   0},
    };
    const DLGTEMPLATE t{id, 3, controls};
    ULONG result = dialog::RunDialog(t, parent, owner, WinDefDlgProc, nullptr, message.c_str());
    return result == MBID_OK ? MBID_OK : MBID_CANCEL;
}
