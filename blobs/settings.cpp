// Defaults of the blobs record.
#include "settings.h"

#include "family.h"

namespace somnara::blobs {

void ApplyBlobsDefaults(BYTE* bytes) {
    auto& record = *reinterpret_cast<BlobsSettings*>(bytes);
    record.speed = 5;
    record.mixRed = 1;
    record.mixGreen = 0;
    record.mixBlue = 1;
    record.framedWindow = 0;
}

} // namespace somnara::blobs
