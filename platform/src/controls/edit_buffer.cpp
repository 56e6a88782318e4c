// The editing rules of one-line text fields.
#include "controls/edit_buffer.h"

#include "os2/win.h"

namespace somnara::platform::controls {

// Character checks come before the selection is cleared, so a disallowed character leaves the
// selected text in place. The limit is checked afterwards, so a full field whose text is selected
// can still be typed over.
bool EditBuffer::Type(char c) {
    if ((unsigned char)c < 0x20 || c == 0x7F) return false;
    if (digitsOnly && !(c >= '0' && c <= '9') && !(c == '-' && (cursor == 0 || allSelected)))
        return false;
    if (allSelected) {
        text.clear();
        cursor = 0;
        allSelected = false;
    }
    if (text.size() >= limit) return false;
    // Callers assign text directly, so the cursor may lie past its end, where insert would fail.
    if (cursor > text.size()) cursor = text.size();
    text.insert(text.begin() + (long)cursor, c);
    ++cursor;
    return true;
}

// True means the key belongs to the editor, even if nothing happened: Backspace at cursor 0
// returns true with changedText false, and the caller does not pass it on.
bool EditBuffer::Key(USHORT virtualKey, bool* changedText) {
    *changedText = false;
    if (cursor > text.size()) cursor = text.size();
    switch (virtualKey) {
    case VK_BACKSPACE:
    case VK_DELETE:
        if (allSelected) {
            text.clear();
            cursor = 0;
            allSelected = false;
            *changedText = true;
            return true;
        }
        // Backspace moves the cursor back with the erased character; Delete leaves it in place.
        if (virtualKey == VK_BACKSPACE && cursor > 0) {
            text.erase(--cursor, 1);
            *changedText = true;
        } else if (virtualKey == VK_DELETE && cursor < text.size()) {
            text.erase(cursor, 1);
            *changedText = true;
        }
        return true;
    case VK_LEFT:
        allSelected = false;
        if (cursor > 0) --cursor;
        return true;
    case VK_RIGHT:
        allSelected = false;
        if (cursor < text.size()) ++cursor;
        return true;
    case VK_HOME:
        allSelected = false;
        cursor = 0;
        return true;
    case VK_END:
        allSelected = false;
        cursor = text.size();
        return true;
    default:
        return false;
    }
}

void EditBuffer::Set(const std::string& newText) {
    text = newText;
    cursor = text.size();
    allSelected = false;
}

} // namespace somnara::platform::controls
