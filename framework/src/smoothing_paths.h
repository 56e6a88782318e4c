// Internal: which instruction set the smoothing pass and the marking of its changes use, so tests
// can hold each form to the straightforward one on any machine.
#pragma once

namespace somnara::framework {

enum class SmoothingPath { Fastest, Sse2, Straight };

// The path Smooth and MarkChanges take from now on (Fastest: AVX2 where the processor has it).
void SetSmoothingPath(SmoothingPath path);

// The path chosen, as this processor takes it.
enum class PixelPath { Avx2, Sse2, Straight };
PixelPath ChosenPixelPath();

} // namespace somnara::framework
