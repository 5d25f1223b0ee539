// The vest's cloth: who it may touch, the sweep through the pose cells, the push and its rebound.
#include "tests/game/fixture.h"
#include "tests/game/shared_scenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace mervak {
namespace {

using test::Game;

// Model-relative point to world, in the fall plane.
glm::dvec3 world(double x, double y) {
    return glm::dvec3(x, y, FALL_Z) + glm::dvec3(GameController::DUNVEL_BASE.x, GameController::DUNVEL_BASE.y, 0.0);
}

// A cloth of several shapes, the same in every pose cell except a wall that slides with the stretch:
// the left wall (x -0.5 at rest, 1.6 .. 2.5 high), a 45-degree slant, a near-flat ledge on either side
// of the middle and a zigzag
// fold whose corners hold an item against three segments at once. Model-relative coordinates.
constexpr double SLANT_MID_X = 0.4, SLANT_MID_Y = 2.1;
constexpr double LEDGE_Y = 2.0;  // at x 0.7; it rises 0.02 to x 1.2
const glm::dvec2 FOLD[4] = {{1.45, 1.99}, {1.44, 2.04}, {1.5, 2.0}, {1.4, 1.99}};

VestGuardCache shapes_guard() {
    VestGuardCache cache;
    cache.reset(2, 5);
    for (int iy = 0; iy <= cache.resolution; ++iy) {
        for (int ix = -cache.resolution; ix <= cache.resolution; ++ix) {
            const double wall_x = -test::WALL_X + test::WALL_SLIDE * ix * GUARD_POSE_LIMIT / cache.resolution;
            std::vector<glm::dvec2> section = {{wall_x, test::WALL_BOTTOM}, {wall_x, test::WALL_TOP},
                                               {0.2, 1.9},  {0.6, 2.3},
                                               {0.7, LEDGE_Y}, {1.2, LEDGE_Y + 0.02},
                                               {-1.2, LEDGE_Y + 0.02}, {-0.7, LEDGE_Y}};
            for (int k = 0; k < 3; ++k) {
                section.push_back(FOLD[k]);
                section.push_back(FOLD[k + 1]);
            }
            cache.append_cell(section);
        }
    }
    return cache;
}

// How far the item's centre is from the nearest cloth of the fold.
double clearance_from_fold(glm::dvec2 q) {
    double best = 1e9;
    for (int k = 0; k < 3; ++k) best = std::min(best, glm::distance(q, nearest_point_on_segment(q, FOLD[k], FOLD[k + 1])));
    return best;
}

glm::dvec2 model_xy(const Litter& item) {
    const glm::dvec3 p = item.node->position() - GameController::DUNVEL_BASE;
    return {p.x, p.y};
}

// The push and its rebound for each kind of contact: off a slant from above and from below (the rebound
// rises by 0.45 of the normal's height, never less than 0.12), off a flat ledge (sideways the way the
// collar was swept, else away from the middle), and out of a fold's three segments at once.
TEST(VestGuard, EachKindOfContactPushesOutAndReboundsByItsRule) {
    const double n = std::sqrt(0.5);  // the slant's normal is (-n, n) above it, (n, -n) below
    struct Case {
        const char* what;
        glm::dvec2 at;
        double sweep;
        glm::dvec2 rebound;
    };
    const Case cases[] = {
        {"slant from above", {SLANT_MID_X - 0.01 * n, SLANT_MID_Y + 0.01 * n}, 0.0, {-0.75, n * 0.45}},
        {"slant from below, a fast sweep", {SLANT_MID_X + 0.01 * n, SLANT_MID_Y - 0.01 * n}, 0.5, {0.75 + 0.6, 0.12}},
        {"ledge, swept left", {0.95, LEDGE_Y + 0.02}, -0.3, {-(0.75 + 0.36), 0.45 * 0.9992}},
        {"ledge, swept right", {0.95, LEDGE_Y + 0.02}, 0.3, {0.75 + 0.36, 0.45 * 0.9992}},
        {"ledge, no sweep: away from the middle", {0.95, LEDGE_Y + 0.02}, 0.0, {0.75, 0.45 * 0.9992}},
        {"left ledge, no sweep: away from the middle", {-0.95, LEDGE_Y + 0.02}, 0.0, {-0.75, 0.45 * 0.9992}},
    };
    for (const Case& k : cases) {
        Game g;
        GameController& c = *g.game;
        c.guard_data = shapes_guard();
        c._update_guard({0.0, 0.0});
        Litter& item = c._spawn_item(2, 0.0, 0.0);
        item.node->set_position(world(k.at.x, k.at.y));
        c._deflect_from_vest(item, k.sweep);
        EXPECT_TRUE(item.deflected) << k.what;
        EXPECT_NEAR(item.rebound.x, k.rebound.x, 1e-9) << k.what;
        EXPECT_NEAR(item.rebound.y, k.rebound.y, 1e-3) << k.what;
    }
    // Caught among the fold's corners: the first push lands it on the next segment, the second on the
    // third; only the third pass sets it free.
    Game g;
    GameController& c = *g.game;
    c.guard_data = shapes_guard();
    c._update_guard({0.0, 0.0});
    Litter& item = c._spawn_item(2, 0.0, 0.0);
    item.node->set_position(world(1.45, 2.0));
    ASSERT_LT(clearance_from_fold({1.45, 2.0}), item.radius);
    c._deflect_from_vest(item);
    EXPECT_GE(clearance_from_fold(model_xy(item)), item.radius) << "still in the cloth";
}

// A yank sweeps the cloth through every pose in between: an item that only the wall's passage touches
// (the wall ends the move past it) is pushed along, not left behind inside the vest.
TEST(VestGuard, TheSweepMeetsItemsOnTheWayAndNotOnlyAtTheEnd) {
    Game g;
    GameController& c = *g.game;
    c.guard_data = shapes_guard();
    g.pose(0.0, 1.45);
    const double start_x = -test::WALL_X;
    const double end_x = -test::WALL_X + test::WALL_SLIDE * 1.45;
    Litter& item = c._spawn_item(2, 0.0, 0.0);
    const double halfway = (start_x + end_x) / 2;  // a cell the wall passes through on its way
    item.node->set_position(world(halfway + 0.01, 2.0));
    g.pose(1.45, 1.45);
    EXPECT_TRUE(item.deflected);
    EXPECT_NEAR(item.node->position().x, halfway + item.radius + 0.002, 1e-9) << "pushed ahead of the wall";
    EXPECT_GT(item.rebound.x, 0.0) << "the way the cloth went";
}

// An item falling fast onto a thin ledge meets it in sub-steps shorter than itself: it lands on top
// instead of passing through between two ticks.
TEST(VestGuard, AFastItemCannotTunnelThroughAThinLedge) {
    Game g;
    GameController& c = *g.game;
    c.guard_data = shapes_guard();
    g.pose(0.0, 0.0);
    Litter& item = c._spawn_item(2, 0.0, 0.0);
    item.node->set_position(world(0.95, LEDGE_Y + 0.25));
    c._step_items(0.01, 0.5);  // one tick: 0.25 above the ledge to 0.25 below it
    EXPECT_TRUE(item.deflected);
    EXPECT_GT(model_xy(item).y, LEDGE_Y) << "on top of the ledge, not under it";
}

TEST(VestGuard, OnlyFallingItemsInTheBandAndNotBoundForTheOpening) {
    Game g;
    GameController& c = *g.game;
    g.pose(0.0, 1.0);
    struct Case {
        double x, y;
        bool deflected;
        LitterState state;
        bool touchable;
        const char* why;
    };
    const Case cases[] = {
        {0.5, 2.0, false, LitterState::falling, true, "beside the opening, in the band"},
        {0.5, 2.0, false, LitterState::sinking, false, "sinking"},
        {0.5, 2.76 + 0.025, false, LitterState::falling, false, "above the band"},
        {0.5, 0.44 - 0.025, false, LitterState::falling, false, "below the band"},
        {1.81 + 0.025, 2.0, false, LitterState::falling, false, "far to the side"},
        {0.0, 2.7, false, LitterState::falling, false, "above the open collar"},
        {0.0, 2.7, true, LitterState::falling, true, "above the collar but already pushed"},
        {0.0, 2.0, false, LitterState::falling, true, "already below the opening"},
    };
    for (const Case& k : cases) {
        Litter& item = c._spawn_item(1, 0.0, 0.0);
        item.node->set_position(world(k.x, k.y));
        item.deflected = k.deflected;
        item.state = k.state;
        EXPECT_EQ(c._can_touch_vest(item), k.touchable) << k.why;
        c._clear_items();
    }
    // With the collar nearly closed there is no opening to spare an item for.
    g.pose(0.0, 0.07);
    Litter& item = c._spawn_item(1, 0.0, 0.0);
    item.node->set_position(world(0.0, 2.7));
    EXPECT_TRUE(c._can_touch_vest(item));
}

TEST(VestGuard, FastSweepGivesARealRebound) {
    Game g;
    GameController& c = *g.game;
    const double contact_x = test::WALL_X + test::WALL_SLIDE * 1.45;  // the wall at (1.45, 1.45)
    g.pose(0.0, 0.0);
    Litter& item = c._spawn_item(2, 0.0, 0.0);
    item.node->set_position(world(contact_x, 2.0));
    c._deflect_from_vest(item);
    EXPECT_FALSE(item.deflected) << "no contact, no push";
    EXPECT_EQ(item.node->position(), world(contact_x, 2.0));
    g.pose(1.45, 1.45);
    EXPECT_TRUE(item.deflected);
    EXPECT_TRUE(item.node->visible());
    EXPECT_EQ(item.node->position().z, FALL_Z);
    EXPECT_NEAR(item.node->position().x, contact_x + item.radius + 0.002, 1e-9) << "just outside the cloth";
    EXPECT_EQ(item.rebound, glm::dvec2(2.2, 0.12)) << "the whole yank's sweep, at its limit";
    const double x = item.node->position().x;
    c._step_items(0.1, 0.1);
    EXPECT_GT(std::abs(item.node->position().x - x), 0.035);
    EXPECT_EQ(item.state, LitterState::falling);
    EXPECT_EQ(c.score, 0);
    EXPECT_EQ(c.catch_sound_count, 0);
    EXPECT_EQ(c.guard_pose, glm::dvec2(1.45, 1.45));
}

TEST(VestGuard, RestingClothPushesAFallingItemOutSideways) {
    Game g;
    GameController& c = *g.game;
    g.pose(0.0, 0.0);
    // Falling just inside the right wall, a little off its line: pushed out, to the left (its normal).
    Litter& item = c._spawn_item(2, 0.0, 0.0);
    item.node->set_position(world(test::WALL_X - 0.01, 2.2));
    c._step_items(0.01, 0.001);
    EXPECT_TRUE(item.deflected);
    EXPECT_NEAR(item.node->position().x, test::WALL_X - item.radius - 0.002, 1e-9);
    EXPECT_EQ(item.rebound.x, -0.75);
    EXPECT_EQ(item.rebound.y, 0.12);
    // A falling item that steps over the wall's top end is caught by the sub-steps, not tunnelled.
    Litter& fast = c._spawn_item(2, 0.0, 0.0);
    fast.node->set_position(world(-test::WALL_X, test::WALL_TOP + 0.2));
    c._step_items(0.01, 0.5);
    EXPECT_TRUE(fast.deflected);
}

TEST(VestGuard, SmallStepCatchesStayPossible) {
    Game g;
    test::expect_small_step_catches(*g.game, [&](double lateral, double pull) { g.pose(lateral, pull); });
}

TEST(VestGuard, APoseChangeWithNoTouchableItemPicksTheCellOnce) {
    Game g;
    GameController& c = *g.game;
    g.pose(-1.45, 1.45);
    const std::size_t cell = c.guard_data.cell_index(-2, 2);
    EXPECT_EQ(c.guard_bin_offsets.data(), c.guard_data.bin_offsets(cell).data());
    EXPECT_EQ(c.guard_sections.data(), c.guard_data.section(cell).data());
    // Pull is never below |lateral| in the cell choice either.
    c._update_guard({1.45, 0.0});
    EXPECT_EQ(c.guard_sections.data(), c.guard_data.section(c.guard_data.cell_index(2, 2)).data());
}

}  // namespace
}  // namespace mervak
