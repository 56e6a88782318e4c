// Slider scale, geometry and arm.
#include "controls/slider_model.h"

#include <algorithm>

namespace somnara::platform::controls {

namespace {
constexpr int kArmWidth = 9;
constexpr int kArmHeight = 13;
constexpr int kShaftHeight = 5;
} // namespace

// A count below 1 becomes 1, so increments - 1 is never negative and Clamp has a valid range. Both
// vectors start afresh, so tick sizes and texts set before this call are lost. The arm is brought
// inside the new scale: at 9, it goes to 4 when the count is 5.
void SliderModel::SetIncrements(int count) {
    increments = std::max(1, count);
    tickSizes.assign((size_t)increments, 0);
    scaleTexts.assign((size_t)increments, std::string());
    arm = Clamp(arm);
}

int SliderModel::Clamp(int position) const {
    return std::clamp(position, 0, increments - 1);
}

SliderGeometry SliderModel::Geometry(int width, int height) const {
    SliderGeometry g;
    g.armWidth = kArmWidth;
    // Half the arm plus two pixels, here 6, so that the arm stays inside the control at either end
    // of the shaft.
    int margin = kArmWidth / 2 + 2;
    g.shaftLeft = margin;
    // A control too narrow for both margins gets a shaft of no length, not a reversed one;
    // PositionAt tests for that before it divides.
    g.shaftRight = std::max(margin, width - 1 - margin);
    if (spacing > 0 && increments > 1)
        g.shaftRight = std::min(g.shaftRight, g.shaftLeft + spacing * (increments - 1));
    int armHeight = std::min(kArmHeight, std::max(height - 2, 4));
    // Short sliders centre the arm; taller ones keep it at the top, ticks and texts below.
    g.armTop = height <= kArmHeight + 4 ? (height - armHeight) / 2 : 1;
    g.armBottom = g.armTop + armHeight;
    int shaftHeight = std::min(kShaftHeight, armHeight);
    g.shaftTop = g.armTop + (armHeight - shaftHeight) / 2;
    g.shaftBottom = g.shaftTop + shaftHeight;
    g.tickTop = g.armBottom + 1;
    int longest = 0;
    for (int size : tickSizes)
        longest = std::max(longest, size);
    g.textTop = g.tickTop + longest + 1;
    return g;
}

int SliderModel::ArmCenterX(const SliderGeometry& g, int position) const {
    if (increments <= 1) return g.shaftLeft;
    // Half the divisor is added so that the division rounds to the nearest pixel. With a shaft
    // from 6 to 93 and 5 increments, position 1 gives (87 + 2) / 4 = 22, so x is 28.
    return g.shaftLeft + (Clamp(position) * (g.shaftRight - g.shaftLeft) + (increments - 1) / 2) /
                             (increments - 1);
}

int SliderModel::PositionAt(const SliderGeometry& g, int x) const {
    if (increments <= 1 || g.shaftRight <= g.shaftLeft) return 0;
    int span = g.shaftRight - g.shaftLeft;
    int offset = std::clamp(x - g.shaftLeft, 0, span);
    // The inverse of ArmCenterX, rounded likewise: on that shaft x 28 gives (22 * 4 + 43) / 87 =
    // 1, and the change from 0 to 1 comes at x 17.
    return Clamp((offset * (increments - 1) + span / 2) / span);
}

int SliderModel::DrawnArmCenterX(const SliderGeometry& g) const {
    if (!dragging) return ArmCenterX(g, arm);
    int x = std::clamp(dragX, g.shaftLeft, g.shaftRight);
    return snapToIncrement ? ArmCenterX(g, PositionAt(g, x)) : x;
}

bool SliderModel::HitsArm(const SliderGeometry& g, int x, int y) const {
    int cx = ArmCenterX(g, arm);
    return x >= cx - g.armWidth / 2 - 1 && x <= cx + g.armWidth / 2 + 1 && y >= g.armTop - 1 &&
           y <= g.armBottom + 1;
}

SliderReply SliderModel::SetArm(int position) {
    arm = Clamp(position);
    return {.taken = true, .redraw = true, .notify = SLN_CHANGE};
}

bool SliderModel::SetTickSize(USHORT tick, int size) {
    if (tick == SMA_SETALLTICKS)
        std::fill(tickSizes.begin(), tickSizes.end(), size);
    else if (tick < tickSizes.size())
        tickSizes[tick] = size;
    else
        return false;
    return true;
}

bool SliderModel::SetScaleText(USHORT tick, const char* text) {
    if (tick >= scaleTexts.size()) return false;
    scaleTexts[tick] = text ? text : "";
    return true;
}

SliderReply SliderModel::Press(const SliderGeometry& g, int x, int y) {
    const int armX = ArmCenterX(g, arm);
    if (!HitsArm(g, x, y)) return SetArm(arm + (x < armX ? -1 : 1));
    dragging = true;
    // The drag starts from the arm's centre, not the pointer, so the arm does not jump on the
    // press and the first Drag compares with the increment it left.
    dragX = armX;
    return {.taken = true, .redraw = true};
}

SliderReply SliderModel::Drag(const SliderGeometry& g, int x) {
    if (!dragging) return {};
    // Taken before dragX is overwritten; the owner hears only of a move that changes the nearest
    // increment.
    const int before = PositionAt(g, dragX);
    dragX = x;
    return {.taken = true,
            .redraw = true,
            .notify = PositionAt(g, x) != before ? ULONG(SLN_SLIDERTRACK) : 0};
}

SliderReply SliderModel::Release(const SliderGeometry& g, int x) {
    // Letting go after a click on the shaft ends here, so the SLN_CHANGE that Press reported is
    // not sent twice.
    if (!dragging) return {.taken = true};
    dragging = false;
    return SetArm(PositionAt(g, x));
}

SliderReply SliderModel::Key(USHORT virtualKey) {
    switch (virtualKey) {
    case VK_LEFT:
    case VK_DOWN:
        return SetArm(arm - 1);
    case VK_RIGHT:
    case VK_UP:
        return SetArm(arm + 1);
    case VK_HOME:
        return SetArm(0);
    case VK_END:
        return SetArm(increments - 1);
    default:
        return {};
    }
}

} // namespace somnara::platform::controls
