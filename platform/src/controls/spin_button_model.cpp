// A spin button's value, limits and input.
#include "controls/spin_button_model.h"

#include <cerrno>
#include <cstdlib>

#include "os2/win.h"

namespace somnara::platform::controls {

// The upper limit comes first. A value already inside stays and gives false, so the caller need
// not show it again; with limits 1 to 10 a value of 0 becomes 1.
bool SpinButtonModel::SetLimits(LONG newUpper, LONG newLower) {
    upper = newUpper;
    lower = newLower;
    if (value >= lower && value <= upper) return false;
    value = value < lower ? lower : upper;
    return true;
}

bool SpinButtonModel::SetValue(LONG newValue) {
    if (newValue < lower || newValue > upper) return false;
    value = newValue;
    return true;
}

bool SpinButtonModel::Parse(const std::string& text, LONG* parsed) const {
    // Without this test strtol would stop at once on the terminator and the empty text would pass
    // as 0.
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // The end test refuses trailing characters, as in 12a, and a lone minus, where nothing is
    // converted. On failure *parsed is left alone.
    if (*end != '\0' || errno == ERANGE || v < lower || v > upper) return false;
    *parsed = (LONG)v;
    return true;
}

// A step past one limit lands on the other: with 0 to 100, one up from 100 gives 0.
SpinReply SpinButtonModel::Spin(int step) {
    LONG v = value + step;
    if (v > upper) v = lower;
    if (v < lower) v = upper;
    value = v;
    return {.taken = true,
            .showValue = true,
            .redraw = true,
            .arrow = ULONG(step > 0 ? SPBN_UPARROW : SPBN_DOWNARROW),
            .change = true};
}

SpinReply SpinButtonModel::Press(int x, int y, int width, int height, EditBuffer& edit) {
    edit.allSelected = false;
    SpinReply reply = x >= width - kSpinArrowWidth ? Spin(y < height / 2 ? 1 : -1) : SpinReply{};
    // Set for a press on the text too, because the selection may have ended and must be redrawn.
    reply.taken = reply.redraw = true;
    return reply;
}

SpinReply SpinButtonModel::Char(USHORT flags, USHORT character, USHORT virtualKey,
                                EditBuffer& edit) {
    if (flags & KC_VIRTUALKEY) {
        if (virtualKey == VK_UP || virtualKey == VK_DOWN) return Spin(virtualKey == VK_UP ? 1 : -1);
        bool changed = false;
        if (edit.Key(virtualKey, &changed))
            return {.taken = true, .showText = changed, .redraw = true, .change = changed};
        // Space is typed like any character; other keys are not the spin button's.
        if (virtualKey != VK_SPACE) return {};
    }
    if (!(flags & KC_CHAR) || (unsigned char)character < 0x20) return {};
    const bool typed = edit.Type((char)character);
    return {.taken = true, .showText = typed, .redraw = true, .change = typed};
}

} // namespace somnara::platform::controls
