// The whole text of windows, and titles of top-level windows.
#include "window/window_title.h"

#include "os2/win.h"

namespace somnara::platform::window {
namespace {

// Reads a window's text through the public calls, and picks a title for a top-level window from
// its text, its frame's client or an application class name.
std::string ApplicationClass(const Window& w) {
    return !w.className.empty() && w.className[0] != '#' ? w.className : std::string();
}

} // namespace

std::string WindowText(HWND hwnd) {
    LONG length = WinQueryWindowTextLength(hwnd);
    // One more than the length, for the closing null that resize then cuts off: a text of 3
    // characters needs 4.
    std::string text((size_t)length + 1, '\0');
    WinQueryWindowText(hwnd, length + 1, text.data());
    text.resize((size_t)length);
    return text;
}

std::string ShownTitle(const Window& topLevel) {
    if (!topLevel.text.empty()) return topLevel.text;
    if (topLevel.isFrame) {
        for (HWND c : topLevel.children) {
            const window::Window* client = window::Find(c);
            if (!client || client->id != window::kClientId) continue;
            if (!client->text.empty()) return client->text;
            return ApplicationClass(*client);
        }
    }
    return ApplicationClass(topLevel);
}

} // namespace somnara::platform::window
