// The on-screen overlay: the frame rate in the top-left corner when asked for, and a caption in
// the bottom-left corner for as long as it was asked to show. White text of the painting font on
// a dark box, scaled up by whole pixels on large surfaces so that it stays readable; the caption,
// read from across the room as a module starts, larger still.
#include "video/overlay.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

#include "paint/software_font.h"

namespace somnara::platform::video {

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kTextColour = 0xFFFFFF;
constexpr uint32_t kBoxColour = 0x000000;
constexpr int kMargin = 8;  // surface pixels from the edges, before scaling
constexpr int kPadding = 3; // text pixels around the text inside its box
constexpr auto kRateInterval = std::chrono::milliseconds(500); // how often the figure changes
// The caption's capital letters are at least this many pixels high on a 1080-line surface, and
// as much in proportion on others.
constexpr int kCaptionCapitalsAt1080 = 24;

struct OverlayState {
    std::mutex mutex; // the host thread sets, the blitting thread draws
    bool showRate = false;
    uint64_t framesCounted = 0;
    Clock::time_point countSince;
    std::string rateText;
    std::string caption;
    Clock::time_point captionUntil;
};

OverlayState& State() {
    static auto* state = new OverlayState; // blits may still run while statics are torn down
    return *state;
}

// 255 = all text colour; integer rounding to nearest.
uint32_t Mix(uint32_t background, uint32_t foreground, uint32_t coverage) {
    uint32_t mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t b = background >> shift & 255, f = foreground >> shift & 255;
        mixed |= ((f * coverage + b * (255 - coverage) + 127) / 255) << shift;
    }
    return mixed;
}

// Text with its box, the box's top-left corner at (left, top) of the surface, every font pixel
// drawn as a scale x scale block; clipped to the surface.
void DrawText(const BlitSurface& surface, const std::string& text, int64_t left, int64_t top,
              int scale) {
    const paint::SoftwareFont& font = paint::SoftwareFont::Default();
    const int64_t boxWidth = int64_t{font.TextWidth(text) + 2 * kPadding} * scale;
    const int64_t boxHeight = int64_t{font.LineHeight() + 2 * kPadding} * scale;
    auto put = [&](int64_t x, int64_t y, uint32_t colour, uint32_t coverage) {
        if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
        uint32_t& pixel = surface.pixels[y * surface.pitch + x];
        pixel = Mix(pixel, colour, coverage);
    };
    for (int64_t y = top; y < top + boxHeight; ++y)
        for (int64_t x = left; x < left + boxWidth; ++x)
            put(x, y, kBoxColour, 160); // the picture shows faintly through the box
    int64_t pen = left + int64_t{kPadding} * scale;
    for (char c : text) {
        const paint::GlyphMask& glyph = font.Glyph(c);
        for (int gy = 0; gy < glyph.height; ++gy)
            for (int gx = 0; gx < glyph.width; ++gx) {
                const uint32_t coverage = glyph.pixels[gy * glyph.pitch + gx];
                if (coverage == 0) continue;
                const int64_t x = pen + int64_t{glyph.offsetX + gx} * scale;
                const int64_t y = top + int64_t{kPadding + glyph.offsetY + gy} * scale;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx)
                        put(x + sx, y + sy, kTextColour, coverage);
            }
        pen += int64_t{glyph.advance} * scale;
    }
}

} // namespace

bool OverlayWanted() {
    OverlayState& state = State();
    std::lock_guard lock(state.mutex);
    return state.showRate || !state.caption.empty();
}

bool DrawOverlay(const BlitSurface& surface) {
    if (!surface.pixels || surface.width <= 0 || surface.height <= 0) return false;
    OverlayState& state = State();
    std::string rate, caption;
    {
        std::lock_guard lock(state.mutex);
        const Clock::time_point now = Clock::now();
        if (state.showRate) {
            ++state.framesCounted;
            const auto elapsed = now - state.countSince;
            if (elapsed >= kRateInterval) {
                const double seconds = std::chrono::duration<double>(elapsed).count();
                char text[32];
                std::snprintf(text, sizeof text, "%.1f fps", state.framesCounted / seconds);
                state.rateText = text;
                state.framesCounted = 0;
                state.countSince = now;
            }
            rate = state.rateText;
        }
        if (!state.caption.empty() && now >= state.captionUntil) state.caption.clear();
        caption = state.caption;
    }
    if (rate.empty() && caption.empty()) return false;
    // Twice the size from a 1080-line screen up, three times from 1620 lines, and so on.
    const int scale = std::max<int>(1, static_cast<int>(surface.height / 540));
    const int margin = kMargin * scale;
    if (!rate.empty()) DrawText(surface, rate, margin, margin, scale);
    if (!caption.empty()) {
        const paint::SoftwareFont& font = paint::SoftwareFont::Default();
        const int64_t capitals = std::max(1, font.Glyph('H').height);
        const int64_t wanted = (int64_t{surface.height} * kCaptionCapitalsAt1080 + 1079) / 1080;
        const int captionScale =
            std::max<int>(scale, static_cast<int>((wanted + capitals - 1) / capitals));
        const int boxHeight = (font.LineHeight() + 2 * kPadding) * captionScale;
        DrawText(surface, caption, margin, surface.height - margin - boxHeight, captionScale);
    }
    return true;
}

} // namespace somnara::platform::video

namespace somnara::platform {

void SetFrameRateOverlay(bool shown) {
    video::OverlayState& state = video::State();
    std::lock_guard lock(state.mutex);
    state.showRate = shown;
    state.framesCounted = 0;
    state.countSince = video::Clock::now();
    state.rateText.clear(); // no figure until the first interval has been counted
}

void ShowOverlayText(const std::string& text, unsigned milliseconds) {
    video::OverlayState& state = video::State();
    std::lock_guard lock(state.mutex);
    state.caption = milliseconds > 0 ? text : std::string();
    state.captionUntil = video::Clock::now() + std::chrono::milliseconds(milliseconds);
}

} // namespace somnara::platform
