// Internal: a horizontal slider apart from any window: its scale, ticks, scale texts and arm, the
// pixel geometry both its drawing and its mouse handling use, and the drag of its arm.
#pragma once

#include <string>
#include <vector>

#include "os2/types.h"

namespace somnara::platform::controls {

// Pixel geometry inside the control, origin at the top left, y downwards.
struct SliderGeometry {
    int shaftLeft = 0, shaftRight = 0; // x of increment 0 and of the last increment
    int shaftTop = 0, shaftBottom = 0;
    int armWidth = 0, armTop = 0, armBottom = 0;
    int tickTop = 0; // ticks hang down from here
    int textTop = 0; // scale texts below the ticks
};

struct SliderModel {
    int increments = 1; // scale 1: positions 0..increments-1
    int spacing = 0;    // scale 1 spacing in pixels (0: spread over the width)
    int scale2Increments = 0;
    std::vector<int> tickSizes;          // per increment, pixels
    std::vector<std::string> scaleTexts; // per increment
    int arm = 0;                         // arm position in increments
    bool snapToIncrement = false;
    bool dragging = false;
    int dragX = 0; // arm centre while dragging, control pixels

    void SetIncrements(int count);
    int Clamp(int position) const;

    SliderGeometry Geometry(int width, int height) const;
    int ArmCenterX(const SliderGeometry& g, int position) const;
    // The increment nearest to the pixel column x.
    int PositionAt(const SliderGeometry& g, int x) const;
    // Where the arm is drawn: at its increment, or following the pointer while dragged.
    int DrawnArmCenterX(const SliderGeometry& g) const;
    bool HitsArm(const SliderGeometry& g, int x, int y) const;
};

} // namespace somnara::platform::controls
