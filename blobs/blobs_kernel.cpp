// The blob field table, the blobs' motion, the frame and the palette.
#include "blobs_kernel.h"

#include <algorithm>
#include <cmath>

namespace somnara::blobs {

namespace {

constexpr LONG kCentreU = 160;
constexpr LONG kCentreV = 100;
constexpr double kCornerDistanceSquared = 35600; // 160^2 + 100^2
constexpr double kPeakField = 210;

// Moves one coordinate and turns it round at the edges. The product is formed in 64 bits, so no
// stored speed can overflow it; the result is put back inside 0..limit either way.
void Step(int32_t& position, int32_t& direction, int32_t speed, int32_t limit) {
    const int64_t moved = int64_t{position} + int64_t{direction} * speed;
    if (direction == 0) direction = 1;
    if (moved < 0) {
        position = 0;
        direction = -direction;
    } else if (moved > limit) {
        position = limit;
        direction = -direction;
    } else {
        position = static_cast<int32_t>(moved);
    }
}

} // namespace

void BuildBlobTable(BYTE* table) {
    const double scale = kPeakField / std::log(kCornerDistanceSquared);
    for (LONG v = 0; v < kTableHeight; ++v) {
        for (LONG u = 0; u < kTableWidth; ++u) {
            const LONG i = v - kCentreV, j = u - kCentreU;
            const LONG distanceSquared = i * i + j * j;
            BYTE entry = 255;
            if (distanceSquared != 0) {
                const double field = scale * std::log(kCornerDistanceSquared / distanceSquared);
                entry = static_cast<BYTE>(std::clamp(field, 0.0, 255.0));
            }
            table[v * kTableWidth + u] = entry;
        }
    }
}

Blobs PlaceBlobs(RandomSource random) {
    Blobs blobs{};
    for (Blob& blob : blobs) {
        blob.x = static_cast<int32_t>(random() % 160) * 16;
        blob.y = static_cast<int32_t>(random() % 100) * 16;
        blob.dx = static_cast<int32_t>(random() % 4) - 2;
        blob.dy = static_cast<int32_t>(random() % 4) - 2;
    }
    return blobs;
}

void RenderBlobsFrame(const BYTE* table, const Blobs& blobs, BYTE* image) {
    const BYTE* field[kBlobCount];
    for (int b = 0; b < kBlobCount; ++b)
        field[b] = table + (blobs[b].y >> 4) * kTableWidth + (blobs[b].x >> 4);
    for (LONG row = 0; row < kImageHeight; ++row) {
        const BYTE* __restrict f0 = field[0] + row * kTableWidth;
        const BYTE* __restrict f1 = field[1] + row * kTableWidth;
        const BYTE* __restrict f2 = field[2] + row * kTableWidth;
        const BYTE* __restrict f3 = field[3] + row * kTableWidth;
        BYTE* __restrict out = image + row * kImageWidth;
        for (int column = 0; column < kImageWidth; ++column) {
            const unsigned sum = unsigned{f0[column]} + f1[column] + f2[column] + f3[column];
            out[column] = static_cast<BYTE>(sum >> 2);
        }
    }
}

void RenderBlobsFrameReference(const BYTE* table, const Blobs& blobs, BYTE* image) {
    for (LONG row = 0; row < kImageHeight; ++row) {
        for (LONG column = 0; column < kImageWidth; ++column) {
            unsigned sum = 0;
            for (const Blob& blob : blobs)
                sum += table[((blob.y >> 4) + row) * kTableWidth + (blob.x >> 4) + column];
            image[row * kImageWidth + column] = static_cast<BYTE>(sum >> 2);
        }
    }
}

void MoveBlobs(Blobs& blobs, int32_t speed) {
    for (Blob& blob : blobs) {
        Step(blob.x, blob.dx, speed, kMaxX);
        Step(blob.y, blob.dy, speed, kMaxY);
    }
}

void BuildBlobsPalette(RGB2 (&palette)[256], bool mixRed, bool mixGreen, bool mixBlue) {
    auto channel = [](bool mixed, int index) -> BYTE {
        if (index < 64) return 0;
        if (index < 96) return mixed ? static_cast<BYTE>(8 * (index - 64)) : 0;
        if (index < 128) return mixed ? 255 : static_cast<BYTE>(8 * (index - 96));
        return 255;
    };
    for (int i = 0; i < 256; ++i)
        palette[i] = RGB2{channel(mixBlue, i), channel(mixGreen, i), channel(mixRed, i), 0};
}

} // namespace somnara::blobs
