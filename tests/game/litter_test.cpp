// The litter pool, the falling step's outcomes (catch, miss, cloth) and the sinking of caught items.
#include "engine/scene/model.h"
#include "tests/game/fixture.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <numbers>

namespace mervak {
namespace {

using test::Game;

// A model of one box mesh, moved off the root's origin.
std::shared_ptr<const Model> box_model(glm::dvec3 offset, double half) {
    auto mesh = std::make_shared<Mesh>();
    Surface s;
    const float h = static_cast<float>(half);
    s.add_triangle({-h, -h, -h}, {h, h, h}, {h, -h, h});
    mesh->surfaces.push_back(std::move(s));
    mesh->mark_changed();
    auto model = std::make_shared<Model>();
    model->name = "box";
    ModelNode node;
    node.name = "Box";
    node.mesh = 0;
    node.translation = offset;
    model->nodes.push_back(node);
    model->roots.push_back(0);
    model->meshes.push_back(mesh);
    return model;
}

TEST(LitterPool, RadiusComesFromTheModelWithinItsBounds) {
    Game g;
    GameController& c = *g.game;
    c.item_models[0] = box_model({0.1, 0.0, 0.0}, 0.05);  // farthest corner (0.15, 0.05, 0.05)
    c.item_models[1] = box_model({0.0, 0.0, 0.0}, 5.0);   // huge
    c.item_models[2] = box_model({0.0, 0.0, 0.0}, 0.001); // tiny
    EXPECT_NEAR(c._create_pooled_item(0).radius, std::sqrt(0.0275) * 0.7 * 0.6, 1e-6);
    EXPECT_EQ(c._create_pooled_item(1).radius, 0.075);
    EXPECT_EQ(c._create_pooled_item(2).radius, 0.025);
    EXPECT_EQ(c._create_pooled_item(3).radius, 0.025) << "a model without meshes";
    EXPECT_EQ(c.item_radii.size(), 4u);
    EXPECT_TRUE(c.active_items.empty());
    for (const auto& item : c.item_pool) EXPECT_FALSE(item->node->visible());
}

TEST(LitterPool, RecordsAreReusedByKindAndFreshOnEverySpawn) {
    Game g;
    GameController& c = *g.game;
    Litter& first = c._spawn_item(7, 0.1, 3.0);
    first.deflected = true;
    first.rebound = {1.0, 0.5};
    first.node->set_scale(0.2);
    Litter& second = c._spawn_item(7, -0.1, 3.0);
    EXPECT_NE(&first, &second);
    EXPECT_NE(first.node, second.node);
    first.state = LitterState::sinking;
    c._retire_item(second);
    c._retire_item(first);
    EXPECT_EQ(c.item_pool.size(), 2u);
    Litter& again = c._spawn_item(7, 0.0, 2.0);
    EXPECT_EQ(&again, &first) << "the first record made is reused first";
    EXPECT_FALSE(again.deflected);
    EXPECT_EQ(again.rebound, glm::dvec2(0.0));
    EXPECT_EQ(again.node->scale(), glm::dvec3(1.3));
    EXPECT_EQ(again.node->position(), glm::dvec3(0.0, 2.0, FALL_Z));
    EXPECT_TRUE(again.node->visible());
    EXPECT_EQ(c._spawn_item(0, 0.0, 2.0).node->scale(), glm::dvec3(0.7));
    // A kind whose only record is sinking gets a second record.
    again.state = LitterState::sinking;
    EXPECT_NE(&c._spawn_item(7, 0.0, 2.0), &first);
    c._clear_items();
    EXPECT_TRUE(c.active_items.empty());
    for (const auto& item : c.item_pool) {
        EXPECT_EQ(item->state, LitterState::idle);
        EXPECT_FALSE(item->node->visible());
    }
}

TEST(LitterPool, WarmUpMakesOneRecordOfEveryKind) {
    Game g;
    g.game->_warm_item_pool();
    ASSERT_EQ(g.game->item_pool.size(), 9u);
    for (int kind = 0; kind < 9; ++kind) EXPECT_EQ(g.game->item_pool[kind]->kind, kind);
    EXPECT_EQ(g.game->item_radii.size(), 9u);
}

TEST(Falling, EverySafeKindFallingIntoTheOpenCollarIsCaughtOnce) {
    for (int kind : SAFE_ITEMS) {
        Game g;
        GameController& c = *g.game;
        g.pose(0.0, 1.0);
        Litter& item = c._spawn_item(kind, 0.0, 4.0);
        c._step_items(0.016, 3.1);
        ASSERT_EQ(item.state, LitterState::sinking) << kind;
        EXPECT_EQ(c.score, 1);
        EXPECT_EQ(c.catch_sound_count, 1);
        EXPECT_EQ(c.catch_totals[std::string(ITEM_STAT_KEYS[kind])], 1);
        EXPECT_EQ(item.node->scale(), glm::dvec3(ITEM_SCALES[kind])) << "the spawn scale at the catch";
        EXPECT_EQ(item.entry_pull, 1.0);
        EXPECT_EQ(c.bounce_elapsed, 0.0);
        // The crossing lies in the fall plane, on the opening.
        EXPECT_NEAR(item.node->position().z, FALL_Z, 1e-9);
        EXPECT_NEAR(glm::distance(c._opening_point(item.along, item.across) + item.entry_error,
                                  item.node->position()),
                    0.0, 1e-12);
        c._step_items(0.15, 0.0);
        EXPECT_TRUE(item.node->visible());
        EXPECT_LT(item.node->scale().x, ITEM_SCALES[kind]);
        EXPECT_GT(item.node->scale().x, 0.0);
        c._step_items(0.3, 0.0);
        EXPECT_EQ(item.state, LitterState::idle);
        EXPECT_FALSE(item.node->visible());
        EXPECT_TRUE(c.active_items.empty());
        EXPECT_EQ(c.score, 1) << "finishing the sinking does not count again";
        EXPECT_EQ(c.catch_sound_count, 1);
    }
}

TEST(Falling, SimultaneousItemsAndSharedCounters) {
    Game g;
    GameController& c = *g.game;
    g.pose(0.0, 1.0);
    Litter& low = c._spawn_item(0, 0.0, 3.9);
    Litter& high = c._spawn_item(0, 0.0, 4.0);
    c._step_items(0.016, 3.1);
    EXPECT_EQ(low.state, LitterState::sinking);
    EXPECT_EQ(high.state, LitterState::sinking);
    EXPECT_EQ(c.score, 2);
    EXPECT_EQ(c.catch_sound_count, 2);
    for (int kind : {4, 5, 6}) {
        c._spawn_item(kind, 0.0, 4.0);
        c._step_items(0.016, 3.1);
    }
    EXPECT_EQ(c.catch_totals["cola"], 3);
    c._spawn_item(GRENADE_KIND, 0.0, 4.0);
    c._step_items(0.016, 3.1);
    EXPECT_EQ(c.catch_totals["grenade"], 1);
    EXPECT_EQ(c.score, 5) << "a grenade scores nothing";
    EXPECT_EQ(c.catch_sound_count, 6) << "but plays the catch sound";
}

TEST(Falling, MissesClosedCollarAndDeflectedItems) {
    Game g;
    GameController& c = *g.game;
    // Far below the viewport: retired as a miss on the next step.
    Litter& low = c._spawn_item(GRENADE_KIND, 0.0, -10.0);
    c._step_items(0.01, 0.01);
    EXPECT_EQ(low.state, LitterState::idle);
    EXPECT_EQ(c.missed_count, 1);
    // A deflected item falling through the open collar is never caught.
    g.pose(0.0, 1.0);
    Litter& pushed = c._spawn_item(1, 0.0, 4.0);
    pushed.deflected = true;
    c._step_items(0.016, 3.1);
    EXPECT_EQ(pushed.state, LitterState::falling);
    c._retire_item(pushed);
    // With the collar closed nothing is caught, and everything leaves 80 px below the viewport.
    g.pose(0.0, 0.0);
    for (double x : {-0.2, 0.0, 0.2}) c._spawn_item(2, x, 4.0);
    const double bottom = c.camera->viewport_size.y;
    for (int i = 0; i < 200 && !c.active_items.empty(); ++i) {
        for (const Litter* item : c.active_items) {
            EXPECT_LE(g.screen(item->node->position()).y, bottom + 80.0 + 60.0);
        }
        c._step_items(0.02, 0.05);
    }
    EXPECT_TRUE(c.active_items.empty());
    EXPECT_EQ(c.missed_count, 4);
    EXPECT_EQ(c.score, 0);
}

TEST(Falling, ReboundDriftsAndFadesWithoutReversing) {
    Game g;
    GameController& c = *g.game;
    Litter& item = c._spawn_item(1, 0.0, 4.0);
    item.rebound = {0.6, 0.8};  // length 1: gone after 1 / 0.7 s
    c._step_items(0.5, 0.0);
    EXPECT_NEAR(item.node->position().x, 0.3, 1e-12);
    EXPECT_NEAR(glm::length(item.rebound), 0.65, 1e-12);
    EXPECT_NEAR(item.rebound.x / item.rebound.y, 0.75, 1e-12);
    c._step_items(0.9286, 0.0);
    EXPECT_EQ(item.rebound, glm::dvec2(0.0));
}

TEST(Falling, CatchBounceDipsTheCharacterAndComesBack) {
    Game g;
    GameController& c = *g.game;
    c.bounce_elapsed = 0.0;
    c._step_bounce(0.1);
    EXPECT_NEAR(c.model->position().y, GameController::DUNVEL_BASE.y - 0.045, 1e-12);
    c._step_bounce(0.15);
    EXPECT_EQ(c.bounce_elapsed, 0.2);
    EXPECT_NEAR(c.model->position().y, GameController::DUNVEL_BASE.y, 1e-12);
}

TEST(Sinking, CaughtItemRidesTheCollarAndShrinksAsItCloses) {
    for (double side : {-1.45, -1.0, 0.0, 1.0, 1.45}) {
        Game g;
        GameController& c = *g.game;
        g.pose(side, std::max(1.0, std::abs(side)));
        Litter& item = c._spawn_item(4, side * 0.3, 4.0);
        c._step_items(0.016, 3.1);
        ASSERT_EQ(item.state, LitterState::sinking) << side;
        c.lateral *= 0.96;
        c._apply_collar();
        c._step_bounce(0.05);
        c._step_sink(item, 0.08);
        EXPECT_TRUE(item.node->visible());
        EXPECT_GT(item.node->scale().x, 0.0);
        c._release();
        EXPECT_TRUE(item.node->visible()) << "letting go does not hide it at once";
        const double before = item.node->scale().x;
        c._step_collar(0.016);
        c._step_sink(item, 0.016);
        EXPECT_TRUE(item.node->visible());
        EXPECT_LT(item.node->scale().x, before);
    }
    // Fully closed, the item is squeezed to nothing until its sinking ends.
    Game g;
    GameController& c = *g.game;
    g.pose(0.0, 1.0);
    Litter& item = c._spawn_item(0, 0.0, 4.0);
    c._step_items(0.016, 3.1);
    g.pose(0.0, 0.0);
    c._step_sink(item, 0.2);
    EXPECT_EQ(item.node->scale().x, 0.0);
    EXPECT_EQ(item.state, LitterState::sinking);
    c._step_sink(item, 0.22);
    EXPECT_EQ(item.state, LitterState::idle);
}

// The sinking path at a few instants against the formulas: 18 % of the way toward the collar's middle,
// deeper to 0.6 across, a drop of 0.28, the entry gap fading out, the shrink to the power 0.85 and the
// squeeze of a collar closed to 0.9 of the pull at the catch.
TEST(Sinking, PathAtAFewInstantsFollowsTheFormulas) {
    Game g;
    GameController& c = *g.game;
    g.pose(0.3, 0.9);
    Litter& item = c._spawn_item(2, 0.0, 4.0);
    item.state = LitterState::sinking;
    item.sink_time = 0.0;
    item.along = 0.2;
    item.across = 0.3;
    item.entry_pull = 1.0;
    item.entry_error = {0.01, 0.02, -0.03};
    double elapsed = 0.0;
    for (double step : {0.05, 0.1, 0.13, 0.1}) {
        c._step_sink(item, step);
        elapsed += step;
        const double t = elapsed / 0.42;
        const double s = t * t * (3.0 - 2.0 * t);
        const glm::dvec3 expected = c._opening_point(0.2 + (0.5 - 0.2) * 0.18 * s, 0.3 + (0.6 - 0.3) * s) +
                                    glm::dvec3(0.01, 0.02, -0.03) * (1.0 - s) + glm::dvec3(0.0, -0.28 * s, 0.0);
        EXPECT_NEAR(glm::distance(item.node->position(), expected), 0.0, 1e-12) << elapsed;
        EXPECT_NEAR(item.node->scale().x, 1.3 * std::pow(1.0 - t, 0.85) * 0.9, 1e-12) << elapsed;
        EXPECT_EQ(item.state, LitterState::sinking);
    }
    c._step_sink(item, 0.04);  // 0.42 s in all
    EXPECT_EQ(item.state, LitterState::idle);
}

// Every active item spins about the world's x axis by 1.4 rad/s, then about its z axis by 0.8 rad/s,
// on top of where it already is; sinking ones too.
TEST(Falling, ItemsSpinOnTopOfTheirOrientation) {
    Game g;
    GameController& c = *g.game;
    Litter& falling = c._spawn_item(1, 0.5, 4.0);
    Litter& sinking = c._spawn_item(1, -0.5, 4.0);
    sinking.state = LitterState::sinking;
    for (Litter* item : {&falling, &sinking}) {
        const glm::dquat before = item->node->quaternion();
        c._step_items(0.25, 0.0);
        const glm::dquat expected = glm::angleAxis(0.2, glm::dvec3(0, 0, 1)) * glm::angleAxis(0.35, glm::dvec3(1, 0, 0)) * before;
        EXPECT_NEAR(std::abs(glm::dot(item->node->quaternion(), expected)), 1.0, 1e-12);
        c._retire_item(*item);
    }
}

// A spawned item's orientation comes from the stream's generator: x in [-1, 1], y in [-pi, pi], z in
// [-1, 1] radians, drawn in that order and composed as y, then x, then z (z applied first).
TEST(LitterPool, SpawnOrientationDrawsXYZAndComposesYXZ) {
    Game g;
    GameController& c = *g.game;
    for (int i = 0; i < 20; ++i) {
        StreamRng copy = c.rng;
        const double rx = copy.randf_range(-1.0, 1.0);
        const double ry = copy.randf_range(-std::numbers::pi, std::numbers::pi);
        const double rz = copy.randf_range(-1.0, 1.0);
        const glm::dquat expected = glm::angleAxis(ry, glm::dvec3(0, 1, 0)) * glm::angleAxis(rx, glm::dvec3(1, 0, 0)) *
                                    glm::angleAxis(rz, glm::dvec3(0, 0, 1));
        Litter& item = c._spawn_item(i % 9, 0.0, 4.0);
        EXPECT_NEAR(std::abs(glm::dot(item.node->quaternion(), expected)), 1.0, 1e-12) << i;
        c._retire_item(item);
    }
}

// An item is missed once it is more than 80 viewport pixels below the bottom edge, not before.
TEST(Falling, TheMissLineIs80PixelsBelowTheScreen) {
    Game g;
    GameController& c = *g.game;
    const double bottom = c.camera->viewport_size.y;
    // Screen height is affine in world height: find the heights of two lines under x = 0.
    const double y0 = g.screen({0.0, 0.0, FALL_Z}).y;
    const double per_unit = g.screen({0.0, 1.0, FALL_Z}).y - y0;
    auto at_pixels_below = [&](double px) { return (bottom + px - y0) / per_unit; };
    Litter& above = c._spawn_item(1, 0.0, at_pixels_below(79.5));
    Litter& below = c._spawn_item(1, 0.0, at_pixels_below(80.5));
    c._step_items(0.001, 0.0);
    EXPECT_EQ(above.state, LitterState::falling);
    EXPECT_EQ(below.state, LitterState::idle);
    EXPECT_EQ(c.missed_count, 1);
}

TEST(CatchOpening, CrossingRules) {
    Game g;
    GameController& c = *g.game;
    const glm::dvec3 top{0.0, 4.0, FALL_Z}, bottom{0.0, 0.0, FALL_Z};
    for (double p : {0.0, 0.079}) {
        c.pull = p;
        EXPECT_FALSE(c._catch_segment(top, bottom)) << p;
    }
    c.pull = 1.0;
    EXPECT_FALSE(c._catch_segment({1.4, 4.0, FALL_Z}, {1.4, 0.0, FALL_Z})) << "outside the opening";
    const auto down = c._catch_segment(top, bottom);
    const auto up = c._catch_segment(bottom, top);
    ASSERT_TRUE(down && up) << "crossed from either side";
    EXPECT_NEAR(glm::distance(down->position, up->position), 0.0, 1e-12);
    EXPECT_NEAR(down->along, 0.5, 1e-9);
    EXPECT_NEAR(down->across, (0.48 - 0.15) / 0.55, 1e-9);
    // Moving the model moves the opening with it.
    c.model->set_position(GameController::DUNVEL_BASE + glm::dvec3(0.0, -0.045, 0.0));
    EXPECT_NEAR(c._catch_segment(top, bottom)->position.y, down->position.y - 0.045, 1e-12);
    EXPECT_EQ(GameController::_triangle_weights({1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}), glm::dvec3(1, 0, 0));
}

TEST(CatchOpening, APathThroughTheOpeningTwiceGetsTheCrossingNearerItsStart) {
    Game g;
    GameController& c = *g.game;
    // The collar's ends pulled far back, its middle hardly: the fall plane cuts the opening in two.
    for (auto& s : c.collar) s.pull = {0.0, -0.15, std::abs(s.rest.x) < 0.2 ? -0.1 : -0.6};
    c.pull = 1.0;
    const auto probe = c._catch_segment({0.28, 4.0, FALL_Z}, {0.28, 0.0, FALL_Z});
    ASSERT_TRUE(probe);
    const double y = probe->position.y;
    const auto from_right = c._catch_segment({0.5, y, FALL_Z}, {-0.5, y, FALL_Z});
    const auto from_left = c._catch_segment({-0.5, y, FALL_Z}, {0.5, y, FALL_Z});
    ASSERT_TRUE(from_right && from_left);
    EXPECT_NEAR(from_right->position.x, 0.28, 1e-6);
    EXPECT_LT(from_left->position.x, -0.1) << "the crossing on the left end, not the one at +0.28";
    EXPECT_LT(from_right->along, 0.5);
    EXPECT_GT(from_left->along, 0.5);
}

}  // namespace
}  // namespace mervak
