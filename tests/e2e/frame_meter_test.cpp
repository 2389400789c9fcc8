// The frame meter's summary and its timing of real frames: every frame after the first is one
// sample, and the limiter's sleep is left out.
#include "app/frame_meter.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/ui_harness.h"

namespace ShapePuzzle {
namespace {

struct SummaryCase {
    const char* name;
    std::vector<float> milliseconds;
    FrameTimes expected;
};

TEST(FrameMeterTest, SummaryTakesTheMedianAndP95ByNearestRank) {
    std::vector<float> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(static_cast<float>(i));  // order is kept out
    const SummaryCase cases[] = {
        {"none", {}, {0, 0, 0, 0}},
        {"one", {4.5f}, {1, 4.5, 4.5, 4.5}},
        {"one in twenty slow",
         {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 40},
         {20, 2, 2, 40}},
        {"1 to 100", hundred, {100, 50, 95, 100}},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameTimes times = SummariseFrames(c.milliseconds);
        EXPECT_EQ(times.frames, c.expected.frames);
        EXPECT_DOUBLE_EQ(times.medianMs, c.expected.medianMs);
        EXPECT_DOUBLE_EQ(times.p95Ms, c.expected.p95Ms);
        EXPECT_DOUBLE_EQ(times.maxMs, c.expected.maxMs);
    }
    EXPECT_EQ(Describe({20, 2, 2, 40}), "20 frames, median 2.00 ms, p95 2.00 ms, max 40.00 ms");
}

TEST(FrameMeterTest, TimesEachFrameAfterTheFirstInSpansWithoutTheLimitersSleep) {
    Engine::UiHarness harness;
    FrameMeter::Install();
    for (int i = 0; i < 6; ++i) harness.StepFrame();
    EXPECT_EQ(FrameMeter::TakeSpan().frames, 5u);  // the first frame only starts the meter
    // A frame whose limiter slept longer than the whole frame took counts as no time.
    FrameMeter::AddSleep(3600);
    harness.StepFrame();
    const FrameTimes slept = FrameMeter::TakeSpan();
    EXPECT_EQ(slept.frames, 1u);
    EXPECT_EQ(slept.maxMs, 0);
    for (int i = 0; i < 3; ++i) harness.StepFrame();
    EXPECT_EQ(FrameMeter::TakeSpan().frames, 3u);
    EXPECT_EQ(FrameMeter::Whole().frames, 9u);
    FrameMeter::Uninstall();
    harness.StepFrame();
    EXPECT_FALSE(FrameMeter::Installed());
    EXPECT_EQ(FrameMeter::Whole().frames, 0u);
}

}  // namespace
}  // namespace ShapePuzzle
