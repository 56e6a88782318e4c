// The fluid frame: wave vectors, centre pixels of the first frames, the radius and angle motion,
// and the fused fast form against the straightforward one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "fluid_kernel.h"

namespace somnara::fluid {
namespace {

// Checks the fluid kernel first against fixed numbers and then, byte for byte, against its
// reference renderer. The tests share one set of tables built on first use. StateOfFrame reaches a
// later frame by state arithmetic alone, without drawing, and Render draws from a copy of a state,
// so the caller's state stays at its frame.
const FluidTables& Tables() {
    // Built once and never freed, so the references given out stay valid until the process ends.
    static const FluidTables* tables = [] {
        auto* built = new FluidTables;
        BuildFluidTables(*built, plasma::BuildWaveTable(plasma::SineShape::Signed));
        return built;
    }();
    return *tables;
}
const WaveTable& Table() {
    return Tables().wave;
}

// Steps frame by frame because the angle is rounded to single precision at each step; multiplying
// 0.02 by the frame number could give another angle. The phase grows by 5 + 3 = 8 a frame, so
// frame 2 starts at 16.
FluidState StateOfFrame(int frame) {
    FluidState state = kFluidStartState;
    for (int f = 0; f < frame; ++f) {
        state.phase += kFluidWaves; // what rendering the frame does
        AdvanceFluidState(state);
    }
    return state;
}

std::vector<BYTE> Render(FluidState state, LONG width, LONG height) {
    // The non-zero fill keeps a pixel the renderer skipped from passing as a cleared one.
    std::vector<BYTE> image(static_cast<size_t>(width) * height, 0x5A);
    RenderFluidFrame(Tables(), state, image.data(), width, height);
    return image;
}

TEST(FluidFrame, StartState) {
    EXPECT_EQ(kFluidStartState.angle, 0.0f);
    EXPECT_EQ(kFluidStartState.radius, 1400);
    EXPECT_EQ(kFluidStartState.radiusStep, -10);
    EXPECT_EQ(kFluidStartState.phase, 0u);
}

struct VectorCase {
    int frame;
    int32_t radius;
    WaveVectors vectors;
};

// Frame 771 is the first whose vectors the single-precision sine would change (1370 for 1369).
TEST(FluidFrame, WaveVectorsOfChosenFrames) {
    // Components are cut towards zero, not rounded: in frame 0 wave 1 points at 2.5 radians, where
    // 1400 sin is 837.86 and 1400 cos is -1121.6, giving 837 and -1121.
    const VectorCase cases[] = {
        {0, 1400, {{{0, 1400}, {837, -1121}, {-1342, 397}, {1313, 485}, {-761, -1174}}}},
        {1, 1390, {{{27, 1389}, {809, -1130}, {-1324, 420}, {1313, 455}, {-779, -1150}}}},
        {100, 400, {{{363, -166}, {-391, -84}, {262, 301}, {-30, -398}, {-214, 337}}}},
        {771, 1370, {{{388, -1313}, {-1097, 819}, {1369, 0}, {-1097, -820}, {388, 1313}}}},
        {1000, 1100, {{{1004, 448}, {-536, -960}, {-145, 1090}, {768, -786}, {-1086, 169}}}},
    };
    for (const VectorCase& c : cases) {
        SCOPED_TRACE(c.frame);
        const FluidState state = StateOfFrame(c.frame);
        EXPECT_EQ(state.radius, c.radius);
        const WaveVectors vectors = ComputeWaveVectors(state.angle, state.radius);
        for (int n = 0; n < kFluidWaves; ++n) {
            EXPECT_EQ(vectors[n].dx, c.vectors[n].dx) << "wave " << n;
            EXPECT_EQ(vectors[n].dy, c.vectors[n].dy) << "wave " << n;
        }
    }
    EXPECT_EQ(StateOfFrame(1).angle, static_cast<float>(0.02));
}

TEST(FluidFrame, CentrePixelsOfTheFirstFrames) {
    // Frame 0: T[0] + .. + T[4] = 0 + 1 + 2 + 4 + 5; frame 1: T[8..12]; frame 2: T[16..20].
    const int centre[] = {12, 71, 125};
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<BYTE> image = Render(StateOfFrame(frame), 9, 7);
        // Column 9 / 2 = 4 of row 7 / 2 = 3 is where the steps cancel the centre offset, so wave n
        // reads entry phase + n whatever its vector.
        EXPECT_EQ(image[3 * 9 + 4], centre[frame]);
    }
    // Just right of the centre in frame 0: indices 0, 4, 252, 8, 1 give 0 + 5 - 5 + 11 + 1.
    EXPECT_EQ(Render(StateOfFrame(0), 9, 7)[3 * 9 + 5], 12);
    // A 1 x 1 image is its centre; an even size has its centre right of and below the middle.
    EXPECT_EQ(Render(StateOfFrame(0), 1, 1)[0], 12);
    // Here the centre is column 10 / 2 = 5 of row 4 / 2 = 2.
    EXPECT_EQ(Render(StateOfFrame(1), 10, 4)[2 * 10 + 5], 71);
}

TEST(FluidFrame, PairTableHoldsTheSumsOfTwoEntries) {
    const FluidTables& tables = Tables();
    EXPECT_EQ(tables.wave, plasma::BuildWaveTable(plasma::SineShape::Signed));
    // Strides 3 and 5 sample 86 x 52 = 4472 of the 65536 pairs, with both ends, 0 and 255,
    // included.
    for (int high = 0; high < 256; high += 3) {
        for (int low = 0; low < 256; low += 5) {
            ASSERT_EQ(tables.pairs[high * 256 + low],
                      static_cast<uint8_t>(Table()[low] + Table()[high]))
                << high << "," << low;
        }
    }
    // Negative entries are held modulo 256: -60 is 196, and 196 + 60 = 256 wraps to 0.
    EXPECT_EQ(tables.pairs[64 * 256 + 192], 0);  // 60 - 60
    EXPECT_EQ(tables.pairs[64 * 256 + 64], 120); // 60 + 60
}

TEST(FluidFrame, RenderingAdvancesThePhaseByOnePerWave) {
    FluidState state = StateOfFrame(2);
    std::vector<BYTE> image(12);
    RenderFluidFrame(Tables(), state, image.data(), 4, 3);
    // Frame 2 starts at phase 16; five waves make it 21, and the advance below adds 3 more.
    EXPECT_EQ(state.phase, 21u);
    AdvanceFluidState(state);
    EXPECT_EQ(state.phase, 24u);
}

TEST(FluidFrame, RadiusSwingsBetween90And2010WithPeriod384) {
    FluidState state = kFluidStartState;
    std::vector<int32_t> radius;
    for (int frame = 0; frame < 2000; ++frame) {
        // Stored before the advance, so radius[f] is the value frame f is drawn with.
        radius.push_back(state.radius);
        AdvanceFluidState(state);
    }
    EXPECT_EQ(radius[1], 1390);
    // The limit is tested after the step and strictly, so the radius overshoots to 90 before it
    // turns. The following 100 is not below the limit and does not turn it again. From 90 to 2010
    // takes 192 steps, hence frame 131 + 192 = 323 and a period of 384.
    EXPECT_EQ(radius[131], 90);
    EXPECT_EQ(radius[132], 100);
    EXPECT_EQ(radius[323], 2010);
    EXPECT_EQ(radius[324], 2000);
    for (int frame = 0; frame < 2000; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_GE(radius[frame], 90);
        ASSERT_LE(radius[frame], 2010);
        if (frame >= 384) {
            ASSERT_EQ(radius[frame], radius[frame - 384]);
        }
    }
}

TEST(FluidFrame, AngleStopsTurningWhereSinglePrecisionCannotTakeTheStep) {
    FluidState state = kFluidStartState;
    state.angle = 524288.0f; // 2^19: 0.02 is below half a unit in the last place
    AdvanceFluidState(state);
    EXPECT_EQ(state.angle, 524288.0f);
    // At 2^18 neighbouring floats are 0.03125 apart; 0.02 is more than half of that, so the sum
    // rounds up to the next one.
    state.angle = 262144.0f;
    AdvanceFluidState(state);
    EXPECT_GT(state.angle, 262144.0f);
}

TEST(FluidFrame, PhaseRunsOnPastTheTopOfItsRange) {
    // After hundreds of millions of frames the phase wraps; only its low byte matters.
    for (uint32_t phase : {0x7FFFFFF0u, 0x80000003u, 0xFFFFFFFDu}) {
        SCOPED_TRACE(phase);
        // Frame 40 has radius 1000 and a turned angle, so the comparison does not rest on the
        // start vectors.
        FluidState state = StateOfFrame(40);
        FluidState low = state;
        state.phase = phase;
        // The shift by 8 and the cut to 16 bits leave only the low byte of phase + n. For
        // 0xFFFFFFFD wave 3 wraps to 0, and 0xFD + 3 = 0x100 has the same low byte.
        low.phase = phase & 0xFF;
        const std::vector<BYTE> image = Render(state, 37, 21);
        EXPECT_EQ(image, Render(low, 37, 21));
        std::vector<BYTE> expected(image.size());
        // Advances state itself, across the wrap for the highest phase, so it has to come after
        // the Render call that needs the untouched phase.
        RenderFluidFrameReference(Table(), state, expected.data(), 37, 21);
        EXPECT_EQ(image, expected);
    }
}

// Every row form this processor has; the sizes cut rows short of 8 and of 64 pixels, and the
// image is followed by bytes no form may touch.
TEST(FluidFrame, FastFormsMatchStraightforwardOnManySizesAndFrames) {
    // Width 101 leaves 5 pixels after the groups of 8 and 37 after the group of 64; 513 leaves a
    // single pixel after two runs of 256.
    const LONG sizes[][2] = {{1, 1},   {2, 2},  {3, 1},    {1, 5},   {7, 3},   {16, 9},   {33, 17},
                             {64, 64}, {65, 3}, {101, 37}, {127, 2}, {320, 5}, {513, 11}, {960, 3}};
    std::vector<FluidRowForm> forms = {FluidRowForm::Narrow};
    // Asking for Wide where it is missing silently draws Narrow, so without this test the narrow
    // form would be compared twice under the wrong name.
    if (FluidRowFormAvailable(FluidRowForm::Wide))
        forms.push_back(FluidRowForm::Wide);
    else
        std::printf("the wide row form is not available here: the narrow one is checked\n");
    constexpr size_t kGuard = 64;
    FluidState state = kFluidStartState;
    for (int frame = 0; frame < 800; ++frame) {
        // Frames 131 and 323 have the extreme radii 90 and 2010. The state moves on in unchecked
        // frames too.
        const bool check = frame < 4 || frame % 37 == 0 || frame == 131 || frame == 323;
        if (check) {
            for (const auto& size : sizes) {
                const LONG width = size[0], height = size[1];
                const size_t bytes = static_cast<size_t>(width) * height;
                std::vector<BYTE> expected(bytes + kGuard, 0x33);
                FluidState reference = state;
                RenderFluidFrameReference(Table(), reference, expected.data(), width, height);
                for (FluidRowForm form : forms) {
                    SCOPED_TRACE(testing::Message()
                                 << width << "x" << height << " frame " << frame << " form "
                                 << (form == FluidRowForm::Wide ? "wide" : "narrow"));
                    // Each form starts from the same state as the reference, since rendering
                    // advances the phase.
                    FluidState fast = state;
                    std::vector<BYTE> actual(bytes + kGuard, 0xCC);
                    RenderFluidFrame(form, Tables(), fast, actual.data(), width, height);
                    ASSERT_TRUE(
                        std::equal(actual.begin(), actual.begin() + bytes, expected.begin()));
                    // A whole 64-byte store at the end of the last row could run up to 63 bytes
                    // past the image, which these 64 bytes would show.
                    ASSERT_EQ(std::count(actual.begin() + bytes, actual.end(), 0xCC), kGuard);
                    ASSERT_EQ(fast.phase, reference.phase);
                }
            }
        }
        state.phase += kFluidWaves;
        AdvanceFluidState(state);
    }
}

} // namespace
} // namespace somnara::fluid
