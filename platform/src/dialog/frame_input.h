// Internal: the messages a dialog's frame gets for what a person does in its window. The display
// hands each key, typed text and mouse event over as it arrives; the frame gets the very messages
// the dialog scripts post for the same input, and its controls' window procedures act on them.
#pragma once

#include <vector>

#include "input/input_event.h"
#include "os2/types.h"

namespace somnara::platform::dialog {

struct FrameMessage {
    ULONG msg = 0;
    MPARAM mp1 = nullptr;
    MPARAM mp2 = nullptr;
};

// The messages for one event, in order: WM_CHAR for the keys that move, edit, confirm or cancel
// (repeated as the window system repeats them, Shift kept), for Alt with a letter or digit (a
// mnemonic, in lower case) and for each printable character typed without Alt; WM_BUTTON1DOWN,
// WM_BUTTON1UP and, while the button is held, WM_MOUSEMOVE at the frame's own coordinates (y
// upwards from its bottom edge). Anything else gives none.
std::vector<FrameMessage> DialogFrameMessages(const input::InputEvent& event, int frameHeight);

} // namespace somnara::platform::dialog
