/*
 * Feeds the pacer made-up millisecond clock readings, so the step given to each frame and the wait
 * before the next one are checked without real time passing.
 */
#include <gtest/gtest.h>

#include "engine/backend/common/FramePacer.h"

using qv::backend::FramePacer;

TEST(FramePacerTest, SteadyFramesGetTheirRealDtAndWaitOutTheInterval) {
    FramePacer pacer(1.0 / 60.0);
    EXPECT_EQ(pacer.beginFrame(1000), 0.f);
    // The wait is cut to whole milliseconds: 12.67 remain, so 12.
    EXPECT_EQ(pacer.delayMs(1004), 12u);  // due at 1016.67
    EXPECT_NEAR(pacer.beginFrame(1017), 0.017f, 1e-6f);
    // Deadlines advance by the interval, not from the late start: due at 1033.33.
    EXPECT_EQ(pacer.delayMs(1020), 13u);
    EXPECT_NEAR(pacer.beginFrame(1033), 0.016f, 1e-6f);
    // The third deadline is 1000 plus three intervals, 1050, so 1051 is already past it.
    EXPECT_EQ(pacer.delayMs(1051), 0u) << "late: no wait";
}

TEST(FramePacerTest, StallsAreClampedAndTheScheduleStartsAfresh) {
    FramePacer pacer(1.0 / 60.0);
    pacer.beginFrame(0);
    EXPECT_FLOAT_EQ(pacer.beginFrame(5000), static_cast<float>(FramePacer::kMaxDt));
    // The new deadline is 5016.67, counted from the late frame.
    EXPECT_EQ(pacer.delayMs(5001), 15u) << "one interval after the late frame, no rush to catch up";
    EXPECT_EQ(pacer.beginFrame(4000), 0.f) << "clock went backwards";
}

TEST(FramePacerTest, InvalidIntervalsAreIgnored) {
    FramePacer pacer(0.0);
    EXPECT_NEAR(pacer.interval(), 1.0 / 60.0, 1e-9);
    pacer.setInterval(-1.0);
    pacer.setInterval(1.0 / 30.0);
    EXPECT_NEAR(pacer.interval(), 1.0 / 30.0, 1e-9);
}
