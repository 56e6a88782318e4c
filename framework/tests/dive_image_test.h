// A render-thread test fixture with the platform's video library open and an 8-bit image buffer
// of the size the test asks for, handed to the module state as the start of saving hands it over;
// Shown() reads back what the thread left in it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "framework/module.h"
#include "os2/dive.h"

namespace somnara::testing_harness {

class DiveImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(DiveOpen(&dive_, FALSE, nullptr), ULONG(DIVE_SUCCESS));
        framework::State().diveInstance = dive_;
    }
    void TearDown() override {
        if (buffer_ != 0) DiveFreeImageBuffer(dive_, buffer_);
        DiveClose(dive_);
        framework::State().diveInstance = 0;
        framework::State().imageBuffer = 0;
    }
    // An image buffer of this size, or none when the size is not positive.
    void UseImage(SHORT width, SHORT height) {
        framework::State().imageWidth = width;
        framework::State().imageHeight = height;
        if (width > 0 && height > 0) {
            ASSERT_EQ(DiveAllocImageBuffer(dive_, &buffer_, FOURCC_LUT8, width, height, 0, nullptr),
                      ULONG(DIVE_SUCCESS));
        }
        framework::State().imageBuffer = buffer_;
    }
    std::vector<BYTE> Shown() {
        PBYTE address = nullptr;
        ULONG lineBytes = 0, lines = 0;
        DiveBeginImageBufferAccess(dive_, buffer_, &address, &lineBytes, &lines);
        const auto& state = framework::State();
        std::vector<BYTE> image(address, address + state.imageWidth * state.imageHeight);
        DiveEndImageBufferAccess(dive_, buffer_);
        return image;
    }

    HDIVE dive_ = 0;
    ULONG buffer_ = 0;
};

} // namespace somnara::testing_harness
