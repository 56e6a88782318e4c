// The random set-up of an IFS run and the effect's palette.
#include "ifs_run.h"

#include <cstdlib>

namespace somnara::harnow {

// Prepares an IFS run before its first frame and supplies the colours for its hit counts.
// DrawRunStart takes everything from the one random() sequence, so reordering its steps changes
// the run a given seed produces. The caller must point run.choices at kMaxPoints writable bytes
// first.
LONG EffectivePointCount(int32_t storedCount) {
    return storedCount < 1 ? 1 : storedCount > kMaxPoints ? kMaxPoints : storedCount;
}

void FillChoiceTable(uint8_t* choices, long a, long b, long c) {
    const long total = a + b + c;
    for (LONG i = 0; i < kMaxPoints; ++i) {
        // Weights 20, 30, 50 send r 0..19 to map 0, 20..49 to map 1 and 50..99 to map 2. The test
        // for 0 avoids a division by zero.
        const long r = total == 0 ? 0 : random() % total;
        choices[i] = static_cast<uint8_t>(r < a ? 0 : r < a + b ? 1 : 2);
    }
}

void DrawRunStart(IfsRun& run) {
    const long a = random() % 100;
    const long b = random() % 100;
    const long c = random() % 100;
    FillChoiceTable(run.choices, a, b, c);
    DrawMotion(run.motion);
    run.similarCount = static_cast<int>(random() % 4);
}

void BuildIfsPalette(RGB2 palette[256]) {
    for (int i = 0; i < 256; ++i) {
        RGB2& e = palette[i];
        e.fcOptions = 0;
        if (i == 0) {
            e.bRed = 0, e.bGreen = 0, e.bBlue = 0;
        } else if (i == 1) {
            e.bRed = 0, e.bGreen = 192, e.bBlue = 0;
        } else if (i == 2) {
            e.bRed = 0, e.bGreen = 255, e.bBlue = 0;
        } else if (i <= 7) {
            e.bRed = 255, e.bGreen = 255, e.bBlue = 0;
        } else {
            e.bRed = 255, e.bGreen = 255, e.bBlue = 255;
        }
    }
}

} // namespace somnara::harnow
