// The plasma frame, in its fast form and in the straightforward form the tests hold it against.
#include "plasma_kernel.h"

#include <algorithm>

namespace somnara::plasma {

// Over 256 frames each counter moves by a multiple of 256, so the table indices, and with them the
// picture, return to where they were.
void AdvancePlasmaPhases(PlasmaPhases& phases) {
    phases.col1 -= 1;
    phases.col2 -= 3;
    phases.row1 -= 4;
    phases.row2 += 2;
}

// Splitting the sum is exact because 8-bit addition wraps the same in whatever order the terms are
// added. At pixel (0, 0) of the first signed frame the terms add up to -12, stored as 244.
void RenderPlasmaFrame(const WaveTable& table, const PlasmaPhases& phases, BYTE* buffer, LONG width,
                       LONG height) {
    // Column x reads (col1 + 3x) and (col2 - 2x): both repeat after 256 columns.
    uint8_t columnTerms[256];
    // The narrowing to 8 bits is the modulo 256: an index of 0 less 2 becomes 254, so no table
    // read can leave the table.
    uint8_t i1 = static_cast<uint8_t>(phases.col1), i2 = static_cast<uint8_t>(phases.col2);
    for (int x = 0; x < 256; ++x) {
        columnTerms[x] = static_cast<uint8_t>(table[i2] + table[i1]);
        i1 = static_cast<uint8_t>(i1 + 3);
        i2 = static_cast<uint8_t>(i2 - 2);
    }
    uint8_t j1 = static_cast<uint8_t>(phases.row1), j2 = static_cast<uint8_t>(phases.row2);
    BYTE* row = buffer;
    for (LONG y = 0; y < height; ++y, row += width) {
        const uint8_t rowTerm = static_cast<uint8_t>(table[j1] + table[j2]);
        // Spans begin at multiples of 256, so each one starts again at columnTerms[0]. A width of
        // 600 gives spans of 256, 256 and 88.
        for (LONG start = 0; start < width; start += 256) {
            const int count = static_cast<int>(std::min<LONG>(256, width - start));
            BYTE* out = row + start;
            for (int x = 0; x < count; ++x)
                out[x] = static_cast<uint8_t>(columnTerms[x] + rowTerm);
        }
        j1 = static_cast<uint8_t>(j1 + 2);
        j2 = static_cast<uint8_t>(j2 - 2);
    }
}

// The index steps here must stay equal to those of the fast form, or the comparison between the
// two loses its meaning.
void RenderPlasmaFrameReference(const WaveTable& table, const PlasmaPhases& phases, BYTE* buffer,
                                LONG width, LONG height) {
    uint8_t j1 = static_cast<uint8_t>(phases.row1), j2 = static_cast<uint8_t>(phases.row2);
    BYTE* pixel = buffer;
    for (LONG y = 0; y < height; ++y) {
        // The column indices restart on every row, while the row indices carry on from row to row.
        uint8_t i1 = static_cast<uint8_t>(phases.col1), i2 = static_cast<uint8_t>(phases.col2);
        for (LONG x = 0; x < width; ++x) {
            *pixel++ = static_cast<uint8_t>(table[i2] + table[i1] + table[j1] + table[j2]);
            i1 = static_cast<uint8_t>(i1 + 3);
            i2 = static_cast<uint8_t>(i2 - 2);
        }
        j1 = static_cast<uint8_t>(j1 + 2);
        j2 = static_cast<uint8_t>(j2 - 2);
    }
}

} // namespace somnara::plasma
