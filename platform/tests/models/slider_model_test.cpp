// A slider's model on its own: what each key and each press, drag and release of button 1 does
// to the arm and what the owner hears of it.
#include <gtest/gtest.h>

#include <functional>

#include "controls/slider_model.h"

namespace somnara::platform::controls {
namespace {

// 213 pixels wide: the shaft spans 200, so with 11 increments the arm centre of increment p is
// at x = 6 + 20 p; the arm covers rows 1 to 14.
constexpr int kWidth = 213, kHeight = 30, kArmRow = 7;
// Position 5 is at 6 + 100 = 106 and position 6 at 126, so the border between their catchments is
// x = 116.
int ArmX(int position) {
    return 6 + 20 * position;
}

// The input is a function because a drag takes several calls on the same model; only the reply of
// the last one is compared.
struct Case {
    const char* what;
    int startArm;
    std::function<SliderReply(SliderModel&, const SliderGeometry&)> input;
    int arm;           // afterwards
    SliderReply reply; // of the last input
    bool dragging;     // afterwards
};

SliderReply Key(SliderModel& m, USHORT key) {
    return m.Key(key);
}

// SLN_CHANGE goes with an arm that has settled, SLN_SLIDERTRACK with one still being dragged;
// kRedraw tells the owner nothing.
constexpr SliderReply kChange{.taken = true, .redraw = true, .notify = SLN_CHANGE};
constexpr SliderReply kRedraw{.taken = true, .redraw = true};
constexpr SliderReply kTrack{.taken = true, .redraw = true, .notify = SLN_SLIDERTRACK};

// A press on the shaft moves the arm one increment towards the pointer and does not jump there:
// from 5, a press at position 2 gives 4 and one at 9 gives 6. Keys at either end leave the arm
// where it is but still report SLN_CHANGE.
const Case kCases[] = {
    {"Left", 5, [](auto& m, auto&) { return Key(m, VK_LEFT); }, 4, kChange, false},
    {"Down", 5, [](auto& m, auto&) { return Key(m, VK_DOWN); }, 4, kChange, false},
    {"Right", 5, [](auto& m, auto&) { return Key(m, VK_RIGHT); }, 6, kChange, false},
    {"Up", 5, [](auto& m, auto&) { return Key(m, VK_UP); }, 6, kChange, false},
    {"Home", 5, [](auto& m, auto&) { return Key(m, VK_HOME); }, 0, kChange, false},
    {"End", 5, [](auto& m, auto&) { return Key(m, VK_END); }, 10, kChange, false},
    {"Left at the low end still reports", 0, [](auto& m, auto&) { return Key(m, VK_LEFT); }, 0,
     kChange, false},
    {"End at the high end still reports", 10, [](auto& m, auto&) { return Key(m, VK_END); }, 10,
     kChange, false},
    {"Tab is not the slider's", 5, [](auto& m, auto&) { return Key(m, VK_TAB); }, 5, {}, false},
    {"a press on the shaft left of the arm", 5,
     [](auto& m, auto& g) { return m.Press(g, ArmX(2), kArmRow); }, 4, kChange, false},
    {"a press on the shaft right of the arm", 5,
     [](auto& m, auto& g) { return m.Press(g, ArmX(9), kArmRow); }, 6, kChange, false},
    {"a press on the arm starts a drag", 5,
     [](auto& m, auto& g) { return m.Press(g, ArmX(5), kArmRow); }, 5, kRedraw, true},
    {"a drag within the increment", 5,
     [](auto& m, auto& g) {
         m.Press(g, ArmX(5), kArmRow);
         // x = 112 is still nearer to 106 than to 126, so the arm is redrawn but the owner hears
         // nothing.
         return m.Drag(g, ArmX(5) + 6);
     },
     5, kRedraw, true},
    {"a drag into the next increment", 5,
     [](auto& m, auto& g) {
         m.Press(g, ArmX(5), kArmRow);
         // x = 120 is past the border at 116, so tracking is reported, yet the model's arm stays
         // at 5 until the release.
         return m.Drag(g, ArmX(6) - 6);
     },
     5, kTrack, true},
    {"the release settles at the nearest increment", 5,
     [](auto& m, auto& g) {
         m.Press(g, ArmX(5), kArmRow);
         m.Drag(g, ArmX(8) + 2);
         // x = 168 is nearest to position 8 at 166; the release stores that, ends the drag and
         // reports the change.
         return m.Release(g, ArmX(8) + 2);
     },
     8, kChange, false},
    {"a release past the end settles at the end", 5,
     [](auto& m, auto& g) {
         m.Press(g, ArmX(5), kArmRow);
         // x = 253 lies beyond the last centre at 206, so the position is held at 10. No drag
         // comes before it: the release works out the position by itself.
         return m.Release(g, kWidth + 40);
     },
     10, kChange, false},
    {"a move without a drag is not the slider's",
     5,
     [](auto& m, auto& g) { return m.Drag(g, ArmX(8)); },
     5,
     {},
     false},
    {"a release without a drag changes nothing",
     5,
     [](auto& m, auto& g) { return m.Release(g, ArmX(8)); },
     5,
     {.taken = true},
     false},
};

TEST(SliderModel, KeysAndButtonOneMoveTheArmAndReportIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        SliderModel model;
        model.SetIncrements(11);
        model.arm = c.startArm;
        // Taken after SetIncrements, because the spacing depends on the count: 11 increments leave
        // 10 steps of 20 pixels in the shaft of 200.
        const SliderGeometry g = model.Geometry(kWidth, kHeight);
        // If this fails, the pixel positions in the table mean nothing, so the whole test stops
        // here.
        ASSERT_EQ(model.ArmCenterX(g, 5), ArmX(5)) << "the geometry the cases assume";
        const SliderReply reply = c.input(model, g);
        EXPECT_EQ(model.arm, c.arm);
        EXPECT_EQ(reply.taken, c.reply.taken);
        EXPECT_EQ(reply.redraw, c.reply.redraw);
        EXPECT_EQ(reply.notify, c.reply.notify);
        EXPECT_EQ(model.dragging, c.dragging);
    }
}

TEST(SliderModel, TicksAndScaleTextsExistOnlyForTheScalesIncrements) {
    SliderModel model;
    model.SetIncrements(3);
    // SMA_SETALLTICKS in place of an increment's number gives every tick the same size; the call
    // with 1 below changes a single one.
    EXPECT_TRUE(model.SetTickSize(SMA_SETALLTICKS, 4));
    EXPECT_EQ(model.tickSizes, (std::vector<int>{4, 4, 4}));
    EXPECT_TRUE(model.SetTickSize(1, 7));
    EXPECT_EQ(model.tickSizes, (std::vector<int>{4, 7, 4}));
    // Three increments are numbered 0 to 2, so 3 is refused.
    EXPECT_FALSE(model.SetTickSize(3, 1));
    EXPECT_TRUE(model.SetScaleText(2, "max"));
    // A null text is accepted and reads back as an empty one.
    EXPECT_TRUE(model.SetScaleText(0, nullptr));
    EXPECT_EQ(model.scaleTexts, (std::vector<std::string>{"", "", "max"}));
    EXPECT_FALSE(model.SetScaleText(3, "none"));
}

} // namespace
} // namespace somnara::platform::controls
