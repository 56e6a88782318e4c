// Internal: X errors about windows that are already gone, on SDL's connection. The window
// manager and we both act on our windows: a request SDL makes about one of them (a message to
// it, its state) may reach the server after the window was destroyed. Xlib's default handler,
// which SDL's passes errors to, would end the process from the display thread for that.
#pragma once

#include <X11/Xlib.h>

namespace somnara::platform::display {

// From now on a BadWindow error on display is let pass; other errors, and errors of other
// connections, go to the handler that was there before.
void PassGoneWindowErrors(Display* display);

} // namespace somnara::platform::display
