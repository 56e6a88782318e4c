// Internal: the text font of painting, rasterised in software from Dear ImGui's built-in font
// (7 pixels per character; lines 14 pixels high, so that descenders fit). The same font sizes the
// dialogs, so text painted by a window procedure and text in a dialog look alike.
#pragma once

#include <cstdint>
#include <string_view>

struct ImFontAtlas;

namespace somnara::platform::paint {

struct GlyphMask {
    const uint8_t* pixels = nullptr; // coverage 0..255, within the atlas
    int pitch = 0;
    int width = 0, height = 0;
    int offsetX = 0, offsetY = 0; // from the pen position (top of the line) to the mask's top left
    int advance = 0;
};

class SoftwareFont {
  public:
    static const SoftwareFont& Default();
    int LineHeight() const { return lineHeight_; }
    int Advance(char c) const { return Glyph(c).advance; }
    int TextWidth(std::string_view text) const;
    const GlyphMask& Glyph(char c) const;

  private:
    SoftwareFont();
    ::ImFontAtlas* atlas_ = nullptr;
    GlyphMask glyphs_[256];
    int lineHeight_ = 13;
};

} // namespace somnara::platform::paint
