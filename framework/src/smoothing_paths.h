// Internal: which instruction set the smoothing pass uses, so tests can hold each form to the
// straightforward one on any machine.
#pragma once

namespace somnara::framework {

enum class SmoothingPath { Fastest, Sse2, Straight };

// The path SmoothAndCopy takes from now on (Fastest: AVX2 where the processor has it).
void SetSmoothingPath(SmoothingPath path);

} // namespace somnara::framework
