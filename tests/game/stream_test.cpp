// The stream: lanes, the first cap, waves and traps, the wave gap, the active-item bound, and a long
// run of the stream with the collar closed.
#include "tests/game/fixture.h"
#include "tests/game/shared_scenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mervak {
namespace {

using test::Game;

// Drives the controller's item stream without drawing, mostly by calling its steps directly and
// then reading the active items, the fall speed and the distance left to the next wave. Building
// the lanes comes first, because a stream's items are placed on lanes that the scan found
// reachable. A reset clears the old stream and places one cap, waves add items above what still
// falls, and advancing ties speed, spacing and the item bound together. The last tests cover the
// seeded random draws.
struct StreamGame : Game {
    StreamGame() {
        // EXPECT, since gtest's ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(game->_build_reachable_lanes());
    }
};

TEST(Lanes, EveryListedLaneIsReachableAndThePoseIsRestored) {
    StreamGame g;
    GameController& c = *g.game;
    ASSERT_FALSE(c.reachable_lanes.empty());
    EXPECT_TRUE(std::is_sorted(c.reachable_lanes.begin(), c.reachable_lanes.end()));
    EXPECT_EQ(c.lateral, 0.0);
    EXPECT_EQ(c.pull, 0.0);
    // The console line names the first and the last lane.
    ASSERT_FALSE(g.app->printed_lines().empty());
    const std::string& line = g.app->printed_lines().back();
    double first = 0.0, last = 0.0;
    ASSERT_EQ(std::sscanf(line.c_str(), "REACHABLE_SPAWN_X: %lf .. %lf", &first, &last), 2) << line;
    EXPECT_NEAR(first, c.reachable_lanes.front(), 1e-9) << line;
    EXPECT_NEAR(last, c.reachable_lanes.back(), 1e-9) << line;
    // The scan put pull back to 0, so the collar is opened again before single lanes are asked
    // about.
    c.pull = 1.0;
    for (double x : c.reachable_lanes) EXPECT_TRUE(c._lane_reachable(x)) << x;
    EXPECT_FALSE(c._lane_reachable(0.8)) << "beyond the collar's reach";
}

TEST(Lanes, ACollarThatCannotCatchStopsStartUp) {
    // A plain Game, because StreamGame's constructor expects the scan to succeed.
    Game g;
    for (auto& s : g.game->collar) s.pull = {0.0, 0.0, 0.0};  // never reaches the fall plane
    EXPECT_FALSE(g.game->_build_reachable_lanes());
    EXPECT_EQ(g.game->startup_error, "No reachable spawn lanes");
}

TEST(Waves, EveryStreamStartsWithOneCapAtTheSkyLine) {
    StreamGame g;
    GameController& c = *g.game;
    // Leftovers of an earlier stream: an item, a catch count and a raised speed, each of which the
    // reset must clear.
    c._spawn_item(3, 0.0, 2.0);
    c.catch_sound_count = 5;
    c.fall_velocity = 1.5;
    c._reset_stream();
    ASSERT_EQ(c.active_items.size(), 1u);
    const Litter& cap = *c.active_items[0];
    EXPECT_EQ(cap.kind, 0);
    EXPECT_NE(std::find(c.reachable_lanes.begin(), c.reachable_lanes.end(), cap.node->position().x),
              c.reachable_lanes.end());
    EXPECT_EQ(cap.node->position().y, c._sky_height());
    // The sky line sits just above the top of the viewport.
    const double sky_pixel = g.screen({0.0, c._sky_height(), FALL_Z}).y;
    EXPECT_LT(sky_pixel, -60.0);
    EXPECT_GT(sky_pixel, -200.0);
    EXPECT_EQ(c.catch_sound_count, 0);
    EXPECT_EQ(c.fall_velocity, 0.7);
    EXPECT_EQ(c.next_spawn_distance, 0.9);
}

TEST(Waves, ATrapIsACapWithAGrenadeRightAboveIt) {
    StreamGame g;
    GameController& c = *g.game;
    c.fall_velocity = 2.0;
    c._spawn_wave(true);
    ASSERT_EQ(c.active_items.size(), 2u);
    const glm::dvec3 cap = c.active_items[0]->node->position();
    const glm::dvec3 grenade = c.active_items[1]->node->position();
    EXPECT_EQ(c.active_items[0]->kind, 0);
    EXPECT_EQ(c.active_items[1]->kind, GRENADE_KIND);
    EXPECT_EQ(cap.x, grenade.x);
    EXPECT_NEAR(grenade.y - cap.y, 0.84, 1e-12);  // the gap grows with the fall speed
    // At speed 2.0 the trap adds its own 0.84 to the usual 0.95, so the next wave waits 1.79; at
    // 0.7 it waits 1.57.
    EXPECT_NEAR(c.next_spawn_distance, 0.95 + 0.84, 1e-12);
    c.fall_velocity = 0.7;
    c._spawn_wave(true);
    EXPECT_NEAR(c.next_spawn_distance, 0.95 + 0.62, 1e-12);
}

TEST(Waves, ANewWaveStartsAGapAboveEverythingStillFalling) {
    StreamGame g;
    GameController& c = *g.game;
    const double sky = c._sky_height();
    Litter& falling = c._spawn_item(1, 0.3, sky + 1.0);
    Litter& sinking = c._spawn_item(2, 0.0, sky + 5.0);
    sinking.state = LitterState::sinking;  // sinking items do not hold the stream back
    for (int i = 0; i < 20; ++i) {
        c._spawn_wave();
        // The two items placed by hand hold indices 0 and 1, so the wave's first item is at 2.
        const Litter& first = *c.active_items[2];
        const glm::dvec3 p = first.node->position();
        EXPECT_GE(p.y, falling.node->position().y + c._wave_gap(p.x, 0.3) - 1e-12);
        EXPECT_LT(p.y, sky + 5.0);
        // A cap may be the start of a trap, which sets a longer distance, so only other kinds must
        // give exactly 0.95.
        if (first.kind != 0) {
            EXPECT_EQ(c.next_spawn_distance, 0.95);
        }
        while (c.active_items.size() > 2) c._retire_item(*c.active_items.back());
    }
    c.fall_velocity = 0.7;
    // Lanes 0.8 apart add 0.64 to 0.82, giving 1.46.
    EXPECT_NEAR(c._wave_gap(-0.4, 0.4), 0.82 + 0.64, 1e-12);
    c.fall_velocity = 3.0;
    EXPECT_NEAR(c._wave_gap(0.0, 0.1), 1.8, 1e-12) << "at high speed the gap grows with it";
}

TEST(Waves, NoWaveWhileNineOrMoreItemsAreActive) {
    StreamGame g;
    g.play();
    GameController& c = *g.game;
    for (int i = 0; i < 9; ++i) c._spawn_item(1, 0.0, 10.0 + i);
    // A negative distance means a wave is overdue, so only the item count can hold it back;
    // advancing by 0.0 keeps time out of it.
    c.next_spawn_distance = -3.0;
    c._advance_stream(0.0);
    EXPECT_EQ(c.active_items.size(), 9u);
    EXPECT_LT(c.next_spawn_distance, 0.0);
    c._retire_item(*c.active_items.back());
    c._advance_stream(0.0);
    EXPECT_GE(c.active_items.size(), 9u);
    // At least, because a trap sets more than 0.95.
    EXPECT_GE(c.next_spawn_distance, 0.95);
}

TEST(Waves, FallSpeedRampsTowardALimitSetByTheScore) {
    StreamGame g;
    GameController& c = *g.game;
    c._advance_stream(1.0);
    EXPECT_NEAR(c.fall_velocity, 1.1, 1e-12);
    c._advance_stream(5.0);
    EXPECT_NEAR(c.fall_velocity, 1.65, 1e-12);
    c.score = 10;
    c._advance_stream(5.0);
    // Ten points raise the limit from 1.65 to 2.3925.
    EXPECT_NEAR(c.fall_velocity, 1.65 * 1.45, 1e-12);
}

TEST(Stream, LongClosedRunStaysBoundedSpacedVisibleAndRecyclesMisses) {
    StreamGame g;
    test::expect_long_closed_run_bounded_and_spaced(*g.game);
}

TEST(Stream, SeededRunsRepeatExactly) {
    auto run = [] {
        StreamGame g;
        GameController& c = *g.game;
        // Seeded before the reset, so that whatever the reset draws is repeated too.
        c.rng.seed(7);
        c._reset_stream();
        std::vector<double> trace;
        for (int i = 0; i < 30; ++i) {
            c._spawn_wave();
            trace.push_back(c.active_items.back()->node->position().x);
            trace.push_back(c.active_items.back()->kind);
        }
        return trace;
    };
    EXPECT_EQ(run(), run());
}

TEST(Rng, UniformDrawsStayInRange) {
    StreamRng rng;
    rng.seed(3);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        const double f = rng.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        const auto k = rng.randi_range(0, 2);
        // Checked before k is used as an index into counts.
        ASSERT_GE(k, 0);
        ASSERT_LE(k, 2);
        ++counts[k];
    }
    // Each value is expected about 1000 times in 3000 draws; 850 leaves room for chance, and the
    // fixed seed keeps the result the same on every run.
    for (int n : counts) EXPECT_GT(n, 850);
    EXPECT_EQ(rng.randi_range(4, 4), 4);
}

}  // namespace
}  // namespace mervak
