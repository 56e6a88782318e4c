// The default colour table: the two absolute colours and the sixteen indexed ones.
#include "paint/colors.h"

#include "os2/win.h"

namespace somnara::platform::paint {

std::optional<uint32_t> ColorToXrgb(LONG color) {
    static constexpr uint32_t table[16] = {
        0xFFFFFF, // 0 background
        0x0000FF, // 1 blue
        0xFF0000, // 2 red
        0xFF00FF, // 3 pink
        0x00FF00, // 4 green
        0x00FFFF, // 5 cyan
        0xFFFF00, // 6 yellow
        0x000000, // 7 neutral
        0x808080, // 8 dark grey
        0x000080, // 9 dark blue
        0x800000, // 10 dark red
        0x800080, // 11 dark pink
        0x008000, // 12 dark green
        0x008080, // 13 dark cyan
        0x808000, // 14 brown
        0xCCCCCC, // 15 pale grey
    };
    if (color == CLR_WHITE) return 0xFFFFFF;
    if (color == CLR_BLACK) return 0x000000;
    if (color >= 0 && color < 16) return table[color];
    return std::nullopt;
}

} // namespace somnara::platform::paint
