// Filling and text: WinFillRect and WinDrawText. Text is one line per call, as the platform draws
// it: with DT_WORDBREAK only the words that fit the rectangle's width are drawn, and the result
// tells the caller how many characters were used so it can draw the rest on the next line.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "os2/win.h"
#include "paint/canvas.h"
#include "paint/colors.h"
#include "paint/presentation_space.h"
#include "paint/software_font.h"
#include "window/window_system.h"

namespace somnara::platform::paint {
namespace {

// The characters of one line that fit `width`; with wordBreak, whole words only (at least one
// word, cut where even that does not fit). Stops at a line break.
size_t FitLine(std::string_view text, int width, bool wordBreak, const SoftwareFont& font) {
    size_t end = std::min(text.find_first_of("\r\n"), text.size());
    if (!wordBreak) return end;
    int used = 0;
    size_t lastBreak = 0;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == ' ') lastBreak = i;
        used += font.Advance(text[i]);
        if (used > width) {
            if (lastBreak) return lastBreak;
            return std::max<size_t>(i, 1);
        }
    }
    return end;
}

} // namespace
} // namespace somnara::platform::paint

using namespace somnara::platform;

SOM_API BOOL APIENTRY WinFillRect(HPS ps, PRECTL rect, LONG color) {
    auto xrgb = paint::ColorToXrgb(color);
    if (!xrgb) {
        window::Complain("WinFillRect", "unsupported colour " + std::to_string(color));
        return FALSE;
    }
    HWND hwnd = paint::WindowOfPS(ps);
    paint::Canvas canvas;
    if (!rect || !hwnd || !canvas.Open(hwnd)) return FALSE;
    canvas.Fill(*rect, *xrgb);
    return TRUE;
}

SOM_API LONG APIENTRY WinDrawText(HPS ps, LONG length, PCSZ text, PRECTL rect, LONG foreground,
                                  LONG background, ULONG flags) {
    constexpr ULONG known =
        DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_ERASERECT;
    if (flags & ~known)
        window::Complain("WinDrawText",
                         "unsupported flags ignored: " + std::to_string(flags & ~known));
    auto fg = paint::ColorToXrgb(foreground), bg = paint::ColorToXrgb(background);
    if (!fg || !bg) {
        window::Complain("WinDrawText", "unsupported colour");
        return 0;
    }
    HWND hwnd = paint::WindowOfPS(ps);
    paint::Canvas canvas;
    if (!text || !rect || !hwnd || !canvas.Open(hwnd)) return 0;
    std::string_view all(text, length < 0 ? std::strlen(text) : size_t(length));
    const auto& font = paint::SoftwareFont::Default();
    LONG width = rect->xRight - rect->xLeft, height = rect->yTop - rect->yBottom;
    size_t used = paint::FitLine(all, width, flags & DT_WORDBREAK, font);
    std::string_view line = all.substr(0, used);

    if (flags & DT_ERASERECT) canvas.Fill(*rect, *bg);
    int textWidth = font.TextWidth(line);
    LONG x = rect->xLeft;
    if (flags & DT_CENTER)
        x += (width - textWidth) / 2;
    else if (flags & DT_RIGHT)
        x = rect->xRight - textWidth;
    LONG top = rect->yTop; // the line's top edge, window coordinates
    if (flags & DT_VCENTER)
        top -= (height - font.LineHeight()) / 2;
    else if (flags & DT_BOTTOM)
        top = rect->yBottom + font.LineHeight();

    // Glyphs never spill out of the rectangle.
    canvas.ClipTo(*rect);
    LONG pen = x;
    for (char c : line) {
        const auto& g = font.Glyph(c);
        if (g.pixels)
            canvas.Blend(pen + g.offsetX, top - g.offsetY, g.pixels, g.pitch, g.width, g.height,
                         *fg);
        pen += g.advance;
    }
    // Count the break that ended the line as used, so a caller's loop moves past it.
    size_t consumed = used;
    while (consumed < all.size() && (all[consumed] == ' ' || all[consumed] == '\r'))
        ++consumed;
    if (consumed < all.size() && all[consumed] == '\n') ++consumed;
    return (LONG)consumed;
}
