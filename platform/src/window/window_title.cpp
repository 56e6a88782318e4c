// Titles of top-level windows.
#include "window/window_title.h"

namespace somnara::platform::window {
namespace {

std::string ApplicationClass(const Window& w) {
    return !w.className.empty() && w.className[0] != '#' ? w.className : std::string();
}

} // namespace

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
