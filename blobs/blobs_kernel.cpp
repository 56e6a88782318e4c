// The blob field table, the blobs' motion, the frame and the palette.
#include "blobs_kernel.h"
#include "blobs_kernel_paths.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace somnara::blobs {

namespace {

// Turns one radial field table into animated frames: four blobs each pick a window of the table,
// and a pixel is the mean of the four windows at that spot. The table is built once and then only
// read, while placing and moving change just the blob positions. Those positions must stay within
// 0..kMaxX and 0..kMaxY, because the frame functions do no bounds checks of their own. On x86-64
// the frame goes to an AVX2 or SSE2 form, elsewhere to a scalar loop.
constexpr LONG kCentreU = 160;
constexpr LONG kCentreV = 100;
constexpr double kCornerDistanceSquared = 35600; // 160^2 + 100^2
constexpr double kPeakField = 210;

// Moves one coordinate and turns it round at the edges. The product is formed in 64 bits, so no
// stored speed can overflow it; the result is put back inside 0..limit either way.
void Step(int32_t& position, int32_t& direction, int32_t speed, int32_t limit) {
    const int64_t moved = int64_t{position} + int64_t{direction} * speed;
    // A direction of 0 is replaced only after the product was taken, so this step leaves the
    // coordinate in place and the next one moves it.
    if (direction == 0) direction = 1;
    // The comparisons are strict: landing exactly on an edge does not turn the blob, only a step
    // that would pass it. From 2540 with direction 1 and speed 5, 2545 becomes 2544 and the
    // direction -1.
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
    // Scaled so that a squared distance of 1 gives kPeakField and the far corner, where the
    // logarithm is that of 1, gives 0.
    const double scale = kPeakField / std::log(kCornerDistanceSquared);
    for (LONG v = 0; v < kTableHeight; ++v) {
        for (LONG u = 0; u < kTableWidth; ++u) {
            // The offsets run -100..99 and -160..159, so only entry (0, 0) reaches the full corner
            // distance.
            const LONG i = v - kCentreV, j = u - kCentreU;
            const LONG distanceSquared = i * i + j * j;
            BYTE entry = 255;
            // The centre has no finite logarithm and keeps the preset 255. A squared distance of 2
            // gives 196.1, stored as 196.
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
        // Separate statements fix the order of the draws. The start is a whole pixel, at most 159
        // * 16 = 2544.
        blob.x = static_cast<int32_t>(random() % 160) * 16;
        blob.y = static_cast<int32_t>(random() % 100) * 16;
        // The remainder 0..3 becomes -2..1, so a 2 arises only from a bounce, and a 0 lasts until
        // the first Step.
        blob.dx = static_cast<int32_t>(random() % 4) - 2;
        blob.dy = static_cast<int32_t>(random() % 4) - 2;
    }
    return blobs;
}

namespace {

// Where the four fields' windows begin for image row 0.
struct FieldWindows {
    // Borrowed pointers into the table. A blob at x = 167, y = 335 is at pixel (10, 20), so its
    // window starts at 20 * 320 + 10 = 6410. A window moving right shifts the blob's centre left
    // in the image: it shows at column 160 - 10.
    const BYTE* origin[kBlobCount];
    FieldWindows(const BYTE* table, const Blobs& blobs) {
        for (int b = 0; b < kBlobCount; ++b)
            origin[b] = table + (blobs[b].y >> 4) * kTableWidth + (blobs[b].x >> 4);
    }
};

} // namespace

#if defined(__x86_64__)

// floor((a + b + c + d) / 4) in every byte lane, from the byte average that rounds up:
// g = avg(avg(a, b), avg(c, d)) is the quarter rounded up in three steps, and exceeds the floor
// by one exactly when one of a + b, c + d or avg(a, b) + avg(c, d) is odd. (Checked for all 2^32
// inputs when it was written.)
static __m128i MeanOfFour(__m128i a, __m128i b, __m128i c, __m128i d) {
    const __m128i ab = _mm_avg_epu8(a, b);
    const __m128i cd = _mm_avg_epu8(c, d);
    // Only the lowest bit of each lane matters: the XOR of two numbers has it set exactly when
    // their sum is odd. For 1, 2, 3, 4 the averages are 2 and 4, then 3; the odd bit takes it to
    // 2, which is 10 / 4 rounded down.
    const __m128i odd =
        _mm_or_si128(_mm_xor_si128(ab, cd), _mm_or_si128(_mm_xor_si128(a, b), _mm_xor_si128(c, d)));
    // The subtraction cannot wrap below 0, since an odd sum means a non-zero input and the
    // rounded-up average is then at least 1.
    return _mm_sub_epi8(_mm_avg_epu8(ab, cd), _mm_and_si128(odd, _mm_set1_epi8(1)));
}

__attribute__((target("avx2"))) static __m256i MeanOfFour(__m256i a, __m256i b, __m256i c,
                                                          __m256i d) {
    const __m256i ab = _mm256_avg_epu8(a, b);
    const __m256i cd = _mm256_avg_epu8(c, d);
    const __m256i odd = _mm256_or_si256(
        _mm256_xor_si256(ab, cd), _mm256_or_si256(_mm256_xor_si256(a, b), _mm256_xor_si256(c, d)));
    return _mm256_sub_epi8(_mm256_avg_epu8(ab, cd), _mm256_and_si256(odd, _mm256_set1_epi8(1)));
}

void RenderBlobsFrameSse2(const BYTE* table, const Blobs& blobs, BYTE* image) {
    // Whole vectors fill a row exactly, so no remainder loop is needed and no store runs into the
    // next row.
    static_assert(kImageWidth % 16 == 0);
    const FieldWindows field(table, blobs);
    for (LONG row = 0; row < kImageHeight; ++row) {
        const LONG offset = row * kTableWidth;
        BYTE* out = image + row * kImageWidth;
        for (LONG column = 0; column < kImageWidth; column += 16) {
            auto load = [&](int b) {
                // A window can start at any column, hence the unaligned load. The last one ends at
                // table column 159 + 159 = 318 at most.
                return _mm_loadu_si128(
                    reinterpret_cast<const __m128i*>(field.origin[b] + offset + column));
            };
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + column),
                             MeanOfFour(load(0), load(1), load(2), load(3)));
        }
    }
}

__attribute__((target("avx2"))) void RenderBlobsFrameAvx2(const BYTE* table, const Blobs& blobs,
                                                          BYTE* image) {
    static_assert(kImageWidth % 32 == 0);
    const FieldWindows windows(table, blobs);
    for (LONG row = 0; row < kImageHeight; ++row) {
        const LONG offset = row * kTableWidth;
        BYTE* out = image + row * kImageWidth;
        for (LONG column = 0; column < kImageWidth; column += 32) {
            __m256i field[kBlobCount];
            for (int b = 0; b < kBlobCount; ++b) {
                field[b] = _mm256_loadu_si256(
                    reinterpret_cast<const __m256i*>(windows.origin[b] + offset + column));
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + column),
                                MeanOfFour(field[0], field[1], field[2], field[3]));
        }
    }
}

bool CanRenderBlobsWithAvx2() {
    // The processor is asked once; later calls reuse the stored answer.
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

void RenderBlobsFrame(const BYTE* table, const Blobs& blobs, BYTE* image) {
    if (CanRenderBlobsWithAvx2())
        RenderBlobsFrameAvx2(table, blobs, image);
    else
        RenderBlobsFrameSse2(table, blobs, image);
}

#else

void RenderBlobsFrame(const BYTE* table, const Blobs& blobs, BYTE* image) {
    const FieldWindows field(table, blobs);
    for (LONG row = 0; row < kImageHeight; ++row) {
        const LONG offset = row * kTableWidth;
        BYTE* out = image + row * kImageWidth;
        for (LONG column = 0; column < kImageWidth; ++column) {
            // Four bytes add up to as much as 1020, so the sum needs more than 8 bits before the
            // shift.
            const unsigned sum =
                unsigned{field.origin[0][offset + column]} + field.origin[1][offset + column] +
                field.origin[2][offset + column] + field.origin[3][offset + column];
            out[column] = static_cast<BYTE>(sum >> 2);
        }
    }
}

#endif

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
        // The axes are independent: a blob can turn in x while y runs on. Speed 0 holds the
        // position but still replaces a zero direction.
        Step(blob.x, blob.dx, speed, kMaxX);
        Step(blob.y, blob.dy, speed, kMaxY);
    }
}

void BuildBlobsPalette(RGB2 (&palette)[256], bool mixRed, bool mixGreen, bool mixBlue) {
    // A mixed channel climbs in 64..95 (70 gives 48) and is full from 96; an unmixed one starts at
    // 96 and climbs to 248 at 127.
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
