// The vest's cloth: who it may touch, the sweep through the pose cells, the push and its rebound.
#include "tests/game/fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mervak {
namespace {

using test::Game;

// Model-relative point to world, in the fall plane.
glm::dvec3 world(double x, double y) {
    return glm::dvec3(x, y, FALL_Z) + glm::dvec3(GameController::DUNVEL_BASE.x, GameController::DUNVEL_BASE.y, 0.0);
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
    for (double side : {-1.35, 0.0, 1.35}) {
        for (int kind : SAFE_ITEMS) {
            Game g;
            GameController& c = *g.game;
            g.pose(side, std::max(1.0, std::abs(side)));
            Litter& item = c._spawn_item(kind, side * 0.3, 4.0);
            for (int i = 0; i < 400 && item.state == LitterState::falling; ++i) c._step_items(0.01, 0.016);
            EXPECT_EQ(item.state, LitterState::sinking) << side << " kind " << kind;
        }
    }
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
