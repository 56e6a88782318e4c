// Titles of top-level windows.
#include "display/window_title.h"

namespace somnara::platform::display {
namespace {

// Picks a window's title from its text, then its client, then its class, treating classes that
// start with '#' as none.
std::string ApplicationClass(const window::Window& w) {
    return !w.className.empty() && w.className[0] != '#' ? w.className : std::string();
}

} // namespace

std::string ShownTitle(const window::Window& topLevel) {
    if (!topLevel.text.empty()) return topLevel.text;
    if (topLevel.isFrame) {
        for (HWND c : topLevel.children) {
            const window::Window* client = window::Find(c);
            // The first client child settles the title; the frame's own class serves only when no
            // such child is found.
            if (!client || client->id != window::kClientId) continue;
            if (!client->text.empty()) return client->text;
            return ApplicationClass(*client);
        }
    }
    return ApplicationClass(topLevel);
}

} // namespace somnara::platform::display
