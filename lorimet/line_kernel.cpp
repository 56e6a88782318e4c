// Motion, drawing and blur of the glowing line, and its palette.
#include "line_kernel.h"

#include <algorithm>
#include <cstdlib>

namespace somnara::lorimet {

namespace {

constexpr int32_t kUpperLimit[4] = {310, 230, 310, 230}; // x1, y1, x2, y2
constexpr int32_t kLowerTurn = 9;                        // at or below: start increasing
constexpr int32_t kDrawLow = 2;
constexpr int32_t kDrawHighX = 318;
constexpr int32_t kDrawHighY = 238;

int32_t Draw(RandomSource random, int32_t modulus) {
    return static_cast<int32_t>(random() % modulus) + 1;
}

bool Drawable(int32_t x, int32_t y) {
    return x >= kDrawLow && x <= kDrawHighX && y >= kDrawLow && y <= kDrawHighY;
}

} // namespace

int32_t UsableSpeed(int32_t storedSpeed) {
    return std::clamp(storedSpeed, kSpeedMin, kSpeedMax);
}

LineState StartLine(RandomSource random) {
    LineState line{};
    auto& c = line.coordinate;
    c[X1].stepUp = Draw(random, 4);
    random(); // drawn and not used: the first down step is always 1
    c[X1].stepDown = 1;
    c[Y1].stepUp = Draw(random, 2);
    c[Y1].stepDown = Draw(random, 3);
    c[X2].stepUp = Draw(random, 3);
    c[X2].stepDown = Draw(random, 4);
    c[Y2].stepUp = Draw(random, 2);
    c[Y2].stepDown = Draw(random, 3);
    c[X1].value = Draw(random, 158);
    c[Y1].value = Draw(random, 98);
    c[X2].value = Draw(random, 158);
    c[Y2].value = Draw(random, 98);
    return line;
}

void BounceAndMove(LineState& line, int32_t speed, RandomSource random) {
    for (int i = 0; i < 4; ++i) {
        MovingCoordinate& c = line.coordinate[i];
        if (c.value > kUpperLimit[i]) {
            c.increasing = 0;
            c.stepUp = Draw(random, speed);
        }
        if (c.value <= kLowerTurn) {
            c.increasing = 1;
            c.stepDown = Draw(random, speed);
        }
    }
    for (MovingCoordinate& c : line.coordinate)
        c.value += c.increasing ? c.stepUp : -c.stepDown;
}

void DrawThickLine(BYTE* image, const LineState& line) {
    const auto& c = line.coordinate;
    if (!Drawable(c[X1].value, c[Y1].value) || !Drawable(c[X2].value, c[Y2].value)) return;
    BresenhamLine(image, c[X1].value, c[Y1].value, c[X2].value, c[Y2].value, kLineIndex);
    BresenhamLine(image, c[X1].value + 1, c[Y1].value + 1, c[X2].value + 1, c[Y2].value + 1,
                  kLineIndex);
}

void BresenhamLine(BYTE* image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, BYTE index) {
    const int32_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    auto put = [&](int32_t x, int32_t y) { image[y * kImageWidth + x] = index; };
    if (dx >= dy) {
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int32_t yStep = dy == 0 ? 0 : (y2 > y1 ? 1 : -1);
        int32_t x = x1, y = y1, e = 2 * dy - dx;
        put(x, y);
        while (x < x2) {
            ++x;
            if (e < 0) {
                e += 2 * dy;
            } else {
                y += yStep;
                e += 2 * (dy - dx);
            }
            put(x, y);
        }
    } else {
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int32_t xStep = dx == 0 ? 0 : (x2 > x1 ? 1 : -1);
        int32_t x = x1, y = y1, e = 2 * dx - dy;
        put(x, y);
        while (y < y2) {
            ++y;
            if (e < 0) {
                e += 2 * dx;
            } else {
                x += xStep;
                e += 2 * (dx - dy);
            }
            put(x, y);
        }
    }
}

void BlurImage(BYTE* image) {
    // Of a pixel's four neighbours only the left one is this pass's result along the row, so the
    // other three are summed first for the whole row. Then the chain p[x] = (k[x] + p[x - 1]) >> 2
    // is taken 8 pixels at a time: nested floor divisions by 4 compose, so
    // p[x + j] = (k[x] + 4 k[x + 1] + ... + 4^j k[x + j] + p[x - 1]) >> 2 (j + 1), and the only
    // step each pixel waits for is one addition and one shift per 8 pixels.
    uint16_t k[kImageWidth];
    for (LONG y = 1; y < kImageHeight - 1; ++y) {
        BYTE* p = image + y * kImageWidth;
        const BYTE* above = p - kImageWidth; // already blurred
        const BYTE* below = p + kImageWidth;
        for (LONG x = 1; x < kImageWidth; ++x)
            k[x] = static_cast<uint16_t>(unsigned{p[x + 1]} + below[x] + above[x]);
        uint32_t left = p[0];
        LONG x = 1;
        for (; x + 8 <= kImageWidth; x += 8) {
            uint32_t weighted = 0, value = 0;
            for (int j = 0; j < 8; ++j) {
                weighted += uint32_t{k[x + j]} << (2 * j);
                value = (weighted + left) >> (2 * j + 2);
                p[x + j] = static_cast<BYTE>(value);
            }
            left = value;
        }
        for (; x < kImageWidth; ++x) {
            left = (k[x] + left) >> 2;
            p[x] = static_cast<BYTE>(left);
        }
    }
}

void BlurImageReference(BYTE* image) {
    for (LONG y = 1; y < kImageHeight - 1; ++y) {
        BYTE* p = image + y * kImageWidth;
        for (LONG x = 1; x < kImageWidth; ++x) {
            p[x] = static_cast<BYTE>(
                (unsigned{p[x + 1]} + p[x + kImageWidth] + p[x - 1] + p[x - kImageWidth]) >> 2);
        }
    }
}

void BuildLinePalette(RGB2 (&palette)[256], const framework::ColorValue& lineColor) {
    auto fade = [](int channel, int k) { return static_cast<BYTE>(std::max(channel - 2 * k, 0)); };
    for (int i = 0; i < 128; ++i)
        palette[i] = RGB2{0, 0, 0, 0};
    for (int k = 0; k < 128; ++k) {
        palette[255 - k] =
            RGB2{fade(lineColor.blue, k), fade(lineColor.green, k), fade(lineColor.red, k), 0};
    }
}

} // namespace somnara::lorimet
