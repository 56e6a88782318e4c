// Internal: the text of windows. The whole text of any window, however long; and the title the
// window system shows for a top-level window. An application's windows often have no text (a
// saver's output window, a frame without a title bar); they are titled with their application
// class, which the modules name after themselves.
#pragma once

#include <string>

#include "window/window_system.h"

namespace somnara::platform::window {

// The whole text of a window (a frame or a control), however long. Call without the window lock.
std::string WindowText(HWND hwnd);

// The window's text; else its client's text or class; else its own class unless that is one of
// the system's (whose names start with '#'). Call with the window lock held.
std::string ShownTitle(const Window& topLevel);

} // namespace somnara::platform::window
