// Internal: the instruction-set forms of the fast blobs frame, for the tests that hold each of
// them against the straightforward one. RenderBlobsFrame picks the widest the processor has.
#pragma once

#include "blobs_kernel.h"

namespace somnara::blobs {

#if defined(__x86_64__)
void RenderBlobsFrameSse2(const BYTE* table, const Blobs& blobs, BYTE* image);
void RenderBlobsFrameAvx2(const BYTE* table, const Blobs& blobs, BYTE* image); // needs AVX2
bool CanRenderBlobsWithAvx2();
#endif

} // namespace somnara::blobs
