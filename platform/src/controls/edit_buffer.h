// Internal: the editing rules of a one-line text field (entry fields and spin buttons), apart from
// any window: a cursor, a text limit, and which characters may be typed.
#pragma once

#include <string>

#include "os2/types.h"

namespace somnara::platform::controls {

struct EditBuffer {
    std::string text;
    size_t cursor = 0;        // insertion point, 0..text.size()
    size_t limit = 32;        // most characters the field holds (EM_SETTEXTLIMIT)
    bool digitsOnly = false;  // numeric spin buttons: digits and a leading minus only
    bool allSelected = false; // the whole text is selected: the next edit replaces it

    // A typed character; false when it is refused (limit, not allowed, not printable).
    bool Type(char c);
    // An editing key (VK_*); false when the key is not an editing key or changes nothing.
    bool Key(USHORT virtualKey, bool* changedText);
    // Replaces the text from outside (no limit check: the program may set any text).
    void Set(const std::string& newText);
    void SelectAll() {
        allSelected = !text.empty();
        cursor = text.size();
    }
    // Taking the focus selects the whole text; losing it ends the selection.
    void Focus(bool gained) {
        if (gained)
            SelectAll();
        else
            allSelected = false;
    }
};

} // namespace somnara::platform::controls
