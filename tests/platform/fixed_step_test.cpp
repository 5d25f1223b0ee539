/*
 * Feeds frame times in seconds to FixedStep::advance and compares the number of 1/60 s ticks each
 * call returns. Time short of a tick carries over to the next call, so every case and every
 * display rate starts with a new FixedStep.
 */
#include "engine/platform/fixed_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace mervak {
namespace {

struct StepCase {
    std::string name;
    std::vector<double> frames;
    std::vector<int> ticks;
};

TEST(FixedStep, TicksForFrameTimes) {
    const double t = 1.0 / 60.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 0.5 s holds 30 ticks: 8 run and the other 22 are dropped. With t / 2 added, that half tick
    // is kept, and the next t / 2 completes it.
    const std::vector<StepCase> cases = {
        {"60 fps", {t, t, t, t}, {1, 1, 1, 1}},
        {"120 fps", {t / 2, t / 2, t / 2, t / 2}, {0, 1, 0, 1}},
        {"30 fps", {2 * t, 2 * t, 2 * t}, {2, 2, 2}},
        {"a stall runs at most 8 ticks and drops the rest", {0.5, t}, {8, 1}},
        {"the begun part of a tick survives a stall", {0.5 + t / 2, t / 2}, {8, 1}},
        {"just short of a tick", {t * 0.9, t * 0.2}, {0, 1}},
        {"empty, backwards and broken frames", {0.0, -1.0, nan, t}, {0, 0, 0, 1}},
        {"absurd frame", {1e12, t}, {8, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedStep step;
        std::vector<int> got;
        for (double f : c.frames) got.push_back(step.advance(f));
        EXPECT_EQ(got, c.ticks);
    }
}

// Over a long run every display rate yields exactly one tick per 1/60 s: no tick is lost or gained
// to rounding.
TEST(FixedStep, LongRunsKeepExactCount) {
    const std::pair<int, int> rates[] = {{60, 60}, {144, 60}, {120, 60}, {30, 60}, {75, 60}};
    for (const auto& [fps, seconds] : rates) {
        SCOPED_TRACE(fps);
        FixedStep step;
        long total = 0;
        // At 144 fps, 8640 steps of an inexact 1/144 s must still add up to 3600 ticks.
        for (int i = 0; i < fps * seconds; ++i) total += step.advance(1.0 / fps);
        EXPECT_EQ(total, 60L * seconds);
    }
}

}  // namespace
}  // namespace mervak
