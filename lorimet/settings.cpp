// Defaults of the glowing-line record.
#include "settings.h"

#include "family.h"

namespace somnara::lorimet {

void ApplyLorimetDefaults(BYTE* bytes) {
    auto& record = *reinterpret_cast<LorimetSettings*>(bytes);
    record.speed = 3;
    record.framedWindow = 0;
    record.lineColor = {0, 0, 255};
}

} // namespace somnara::lorimet
