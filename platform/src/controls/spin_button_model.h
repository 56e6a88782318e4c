// Internal: a numeric spin button apart from any window: its value and limits, what the arrows,
// the keys and typing do to it, and which of the typed texts are values. Its window procedure
// passes each input on, shows what the reply says and tells the owner.
#pragma once

#include <string>

#include "controls/edit_buffer.h"
#include "os2/types.h"

namespace somnara::platform::controls {

inline constexpr int kSpinArrowWidth = 13; // the arrows' column at the right, pixels

// What an input did to a spin button, in the order its window procedure passes it on.
struct SpinReply {
    bool taken = false;     // the spin button used the input (else it goes on to the owner)
    bool showValue = false; // the field shows the value afresh
    bool showText = false;  // the field shows the edited text
    bool redraw = false;    // what the control shows changed
    ULONG arrow = 0;        // SPBN_UPARROW or SPBN_DOWNARROW, before the change
    bool change = false;    // SPBN_CHANGE
};

struct SpinButtonModel {
    LONG value = 0, lower = 0, upper = 100;

    // New limits; true when the value had to move inside them (to the nearer one).
    bool SetLimits(LONG newUpper, LONG newLower);
    // False, changing nothing, for a value outside the limits.
    bool SetValue(LONG newValue);
    // The text as a value within the limits.
    bool Parse(const std::string& text, LONG* parsed) const;
    // One step up or down, wrapping round at the limits.
    SpinReply Spin(int step);
    // Button 1 at a point of a control of the given size: the arrows spin; anywhere it ends a
    // selection of the whole text.
    SpinReply Press(int x, int y, int width, int height, EditBuffer& edit);
    // A key (KC_* flags, character, VK_*) other than a release: Up and Down spin, editing keys and
    // characters edit the text.
    SpinReply Char(USHORT flags, USHORT character, USHORT virtualKey, EditBuffer& edit);
};

} // namespace somnara::platform::controls
