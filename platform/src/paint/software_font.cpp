// The built-in font's glyphs taken out of a Dear ImGui font atlas built once for painting.
#include "paint/software_font.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

namespace somnara::platform::paint {

const SoftwareFont& SoftwareFont::Default() {
    static const SoftwareFont* font = new SoftwareFont; // built once, read-only afterwards
    return *font;
}

SoftwareFont::SoftwareFont() {
    atlas_ = new ImFontAtlas; // kept for good: the glyph masks point into its texture
    ImFont* font = atlas_->AddFontDefault();
    unsigned char* tex = nullptr;
    int texW = 0, texH = 0;
    atlas_->GetTexDataAsAlpha8(&tex, &texW, &texH);
    lineHeight_ = (int)std::lround(font->FontSize);
    const ImFontGlyph* fallback = font->FindGlyph('?');
    for (int c = 0; c < 256; ++c) {
        const ImFontGlyph* g = font->FindGlyphNoFallback((ImWchar)c);
        if (!g) g = c < 32 ? nullptr : fallback;
        GlyphMask& m = glyphs_[c];
        if (!g) continue;
        m.advance = (int)std::lround(g->AdvanceX);
        if (!g->Visible) continue;
        int u0 = (int)std::lround(g->U0 * texW), v0 = (int)std::lround(g->V0 * texH);
        int u1 = (int)std::lround(g->U1 * texW), v1 = (int)std::lround(g->V1 * texH);
        m.pixels = tex + size_t(v0) * texW + u0;
        m.pitch = texW;
        m.width = u1 - u0;
        m.height = v1 - v0;
        m.offsetX = (int)std::lround(g->X0);
        m.offsetY = (int)std::lround(g->Y0);
        // Descenders reach below the font's nominal size: a line holds them whole.
        lineHeight_ = std::max(lineHeight_, m.offsetY + m.height);
    }
}

const GlyphMask& SoftwareFont::Glyph(char c) const {
    return glyphs_[(unsigned char)c];
}

int SoftwareFont::TextWidth(std::string_view text) const {
    int w = 0;
    for (char c : text)
        w += Advance(c);
    return w;
}

} // namespace somnara::platform::paint
