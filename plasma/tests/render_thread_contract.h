// What every render thread body on the plasma family's record must do, for the plasma and the
// fluid tests alike: end without drawing when there is nothing to draw into or its work buffer
// cannot be had, and otherwise present frames until the stop request.
//
// PLASMA_RECORD_RENDER_THREAD_TESTS(Suite, Body) defines the tests Suite.* on the body; the test
// file includes the render thread harness before this header.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "../../framework/tests/render_thread_harness.h"

#define PLASMA_RECORD_RENDER_THREAD_TESTS(Suite, Body)                                             \
    TEST(Suite, EndsWithoutDrawingWhenTheSizeIsNotPositive) {                                      \
        using namespace std::chrono_literals;                                                      \
        using namespace somnara::testing_harness;                                                  \
        const SHORT sizes[][2] = {{0, 10}, {10, 0}, {-4, 10}, {10, -3}, {-1, -1}};                 \
        for (const auto& size : sizes) {                                                           \
            SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);                         \
            SetImageSize(size[0], size[1]);                                                        \
            EXPECT_TRUE(EndsByItself(Body, 5s));                                                   \
            EXPECT_EQ(somnara::framework::State().frameCounter.load(), 0u);                        \
        }                                                                                          \
    }                                                                                              \
                                                                                                   \
    TEST(Suite, EndsWithoutDrawingWhenTheWorkBufferCannotBeHad) {                                  \
        using namespace std::chrono_literals;                                                      \
        using namespace somnara::testing_harness;                                                  \
        SetImageSize(64, 48);                                                                      \
        const bool ended = EndsByItselfWhileAllocationsFail(Body, 5s);                             \
        EXPECT_TRUE(ended);                                                                        \
        EXPECT_EQ(somnara::framework::State().frameCounter.load(), 0u);                            \
    }                                                                                              \
                                                                                                   \
    TEST(Suite, PresentsFramesUntilStopped) {                                                      \
        using namespace std::chrono_literals;                                                      \
        using namespace somnara::testing_harness;                                                  \
        SetImageSize(64, 48);                                                                      \
        EXPECT_TRUE(PresentsFrames(Body, 5, 10s));                                                 \
        EXPECT_FALSE(EndsByItself(Body, 50ms));                                                    \
    }
