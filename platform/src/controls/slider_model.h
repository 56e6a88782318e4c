// Internal: a horizontal slider apart from any window: its scale, ticks, scale texts and arm, the
// pixel geometry both its drawing and its mouse handling use, and what button 1 and the keys do to
// it. Its window procedure passes each input on and tells the dialog and the owner what came of
// it.
#pragma once

#include <string>
#include <vector>

#include "os2/types.h"
#include "os2/win.h"

namespace somnara::platform::controls {

// Pixel geometry inside the control, origin at the top left, y downwards.
struct SliderGeometry {
    int shaftLeft = 0, shaftRight = 0; // x of increment 0 and of the last increment
    int shaftTop = 0, shaftBottom = 0;
    int armWidth = 0, armTop = 0, armBottom = 0;
    int tickTop = 0; // ticks hang down from here
    int textTop = 0; // scale texts below the ticks
};

// What an input did to a slider.
struct SliderReply {
    bool taken = false;  // the slider used the input (else it goes on: keys to the owner)
    bool redraw = false; // what the slider shows changed
    ULONG notify = 0;    // SLN_CHANGE or SLN_SLIDERTRACK for the owner; 0 for nothing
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

    // The arm to an increment (clamped), always reported as a change.
    SliderReply SetArm(int position);
    // SMA_SETALLTICKS or one increment's tick; false for an increment the scale lacks.
    bool SetTickSize(USHORT tick, int size);
    bool SetScaleText(USHORT tick, const char* text);

    // Button 1 at a point: on the arm it starts a drag, on the shaft beside it the arm moves one
    // increment towards the point.
    SliderReply Press(const SliderGeometry& g, int x, int y);
    // The pointer during a drag: the arm follows it, reporting each new increment it passes.
    SliderReply Drag(const SliderGeometry& g, int x);
    // Button 1 let go: a dragged arm settles at the nearest increment.
    SliderReply Release(const SliderGeometry& g, int x);
    // Left and Down one increment down, Right and Up one up, Home and End to the ends.
    SliderReply Key(USHORT virtualKey);
};

} // namespace somnara::platform::controls
