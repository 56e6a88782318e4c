// What a run of the IFS effect draws at its start: the map weights and choice table, the motion,
// and how many maps scale both axes alike; and its fixed palette.
#pragma once

#include "ifs_motion.h"

namespace somnara::harnow {

// The points per frame for a stored count: the loop needs 1..100,000, so counts outside are
// clamped to that range (the dialog stores only values inside it).
LONG EffectivePointCount(int32_t storedCount);

struct IfsRun {
    uint8_t* choices; // kMaxPoints entries, filled here
    IfsMotion motion;
    int similarCount; // 0..3
};

// Entry i is map 0, 1 or 2 with probability a, b, c out of a + b + c: one draw per entry, none
// when all three weights are 0 (then every entry is map 2).
void FillChoiceTable(uint8_t* choices, long a, long b, long c);

// The start's draws in their fixed order: three weights, the choice table, the motion (phase then
// rate per parameter), the similar count.
void DrawRunStart(IfsRun& run);

// Index to colour: the hit count 0 black, 1 and 2 greens, 3..7 yellow, 8 and more white.
void BuildIfsPalette(RGB2 palette[256]);

} // namespace somnara::harnow
