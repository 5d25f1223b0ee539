// The collar's pose, its geometry and blend shapes, the grab, the elastic stretch and the spring-back.
#include "tests/game/fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mervak {
namespace {

using test::Game;

double E(double v) { return GameController::_elastic_stretch(v); }
double U(double v) { return GameController::_unresisted_stretch(v); }

TEST(Elastic, CompressionValuesAndExactInverse) {
    struct Case {
        double in, out;
    };
    for (Case c : {Case{0.5, 0.5}, Case{1.0, 1.0}, Case{1.2, 1.161}, Case{1.5, 1.302}, Case{2.0, 1.401},
                   Case{3.0, 1.445}, Case{-1.2, -1.161}}) {
        EXPECT_NEAR(E(c.in), c.out, 0.0006) << c.in;
    }
    EXPECT_NEAR(U(1.25), 1.365, 0.0006);
    EXPECT_NEAR(E(U(1.25)), 1.25, 1e-12);
    for (double x : {-3.0, -1.7, -1.0, -0.3, 0.0, 0.8, 1.01, 1.44, 2.5, 4.0}) EXPECT_NEAR(U(E(x)), x, 1e-9) << x;
    // At and past the limit the logarithm stays defined.
    EXPECT_NEAR(U(1.45), 1.0 + 0.45 * std::log(1e6), 1e-9);
    EXPECT_NEAR(U(2.0), U(1.45), 1e-12);
    // Resistance grows with the stretch.
    EXPECT_LT(E(1.6) - E(1.4), E(1.2) - 1.0);
    EXPECT_LT(E(3.0), 1.45);
}

// Released from extension e (lateral e / 2, pull e), stepped by 5 ms until the collar is closed.
double return_time(Game& g, double extension) {
    GameController& c = *g.game;
    c.lateral = extension * 0.5;
    c.pull = extension;
    c._release();
    double elapsed = 0.0;
    double last_pull = c.pull;
    while (c.pull > 0.0 && elapsed < 1.0) {
        c._step_collar(0.005);
        elapsed += 0.005;
        EXPECT_LE(c.pull, last_pull);
        EXPECT_GE(c.pull, std::abs(c.lateral));
        last_pull = c.pull;
    }
    EXPECT_LT(elapsed, 1.0);
    return elapsed;
}

TEST(CollarReturn, StrongerStretchSnapsBackSooner) {
    Game g;
    EXPECT_NEAR(return_time(g, 1.45), 0.08, 1e-9);
    EXPECT_NEAR(return_time(g, 0.35), 0.18, 1e-9);
    EXPECT_EQ(g.game->lateral, 0.0);
}

TEST(CollarRig, WeightsFollowThePoseAndUnchangedPosesWriteNothing) {
    Game g;
    GameController& c = *g.game;
    auto weights = [&](MeshInstance3D* m) {
        return glm::dvec3(m->blend_shape_value(0), m->blend_shape_value(1), m->blend_shape_value(2));
    };
    auto scribble = [&] {
        for (MeshInstance3D* m : c.garment)
            for (int i = 0; i < 3; ++i) m->set_blend_shape_value(i, 0.7f);
    };
    // The first application writes even the rest pose.
    scribble();
    c._apply_collar();
    for (MeshInstance3D* m : c.garment) EXPECT_EQ(weights(m), glm::dvec3(0.0));
    // The same pose again, with the guard already there, writes nothing.
    scribble();
    c._apply_collar();
    for (MeshInstance3D* m : c.garment) EXPECT_FLOAT_EQ(float(weights(m).x), 0.7f);
    g.pose(-1.2, 1.3);
    for (MeshInstance3D* m : c.garment) {
        EXPECT_NEAR(weights(m).x, 1.2, 1e-6);
        EXPECT_EQ(weights(m).y, 0.0);
        EXPECT_NEAR(weights(m).z, 1.3, 1e-6);
    }
    EXPECT_EQ(c.applied_garment_pose, glm::dvec2(-1.2, 1.3));
    EXPECT_EQ(c.guard_pose, glm::dvec2(-1.2, 1.3));
}

TEST(CollarRig, OpeningPointsClampAlongAndFollowThePose) {
    Game g;
    GameController& c = *g.game;
    c.lateral = 0.7;
    c.pull = 1.1;
    const int n = static_cast<int>(c.collar.size());
    EXPECT_EQ(c._opening_point(-0.4, 0.6), c._opening_point(0.0, 0.6));
    EXPECT_EQ(c._opening_point(1.7, 0.6), c._opening_point(1.0, 0.6));
    const glm::dvec3 last = c._opening_point(1.0, 1.0);
    const glm::dvec3 outer = c._outer(n - 1);
    EXPECT_NEAR(glm::distance(last, outer), 0.0, 1e-12);
    // The inner edge never moves with the pose.
    const glm::dvec3 inner = c._opening_point(0.5, 0.0);
    c.lateral = -1.4;
    c.pull = 1.45;
    EXPECT_NEAR(glm::distance(c._opening_point(0.5, 0.0), inner), 0.0, 1e-12);
    // At rest the outer edge is the rest line, carried with the model.
    c.lateral = c.pull = 0.0;
    EXPECT_NEAR(glm::distance(c._outer(1), c.collar[1].rest + GameController::DUNVEL_BASE), 0.0, 1e-12);
}

TEST(CollarGrab, OnlyTheEdgeGrabsAndOnePointerHoldsIt) {
    Game g;
    g.play();
    GameController& c = *g.game;
    g.mouse({5, 500}, true);
    EXPECT_EQ(c.pointer_id, -2) << "the background cannot grab";
    g.mouse({5, 500}, false);

    const glm::dvec2 edge = g.screen(c._outer(static_cast<int>(c.collar.size()) / 2));
    EXPECT_TRUE(c._over_collar(edge + glm::dvec2(0, 24.5)));
    EXPECT_FALSE(c._over_collar(edge + glm::dvec2(0, 25.5)));
    g.touch(0, edge, true);
    ASSERT_EQ(c.pointer_id, 0);
    // The touch's synthesised mouse twin, a second finger and their releases change nothing.
    g.mouse(edge, true, true);
    g.touch(1, edge, true);
    EXPECT_EQ(c.pointer_id, 0);
    g.touch(1, edge, false);
    g.mouse(edge, false, true);
    EXPECT_EQ(c.pointer_id, 0);
    g.touch_drag(1, edge + glm::dvec2(300, 0));
    EXPECT_EQ(c.lateral, 0.0) << "only the holder's moves act";

    g.touch_drag(0, edge + glm::dvec2(-1000, 0));
    EXPECT_GT(c.lateral, 1.0);
    EXPECT_LE(c.lateral, 1.45);
    EXPECT_GE(c.pull, std::abs(c.lateral));
    for (MeshInstance3D* m : c.garment) EXPECT_NEAR(m->blend_shape_value(2), c.pull, 1e-6);
    // Straight back past the grab point: the other side at once, no waiting for the tick.
    g.touch_drag(0, edge + glm::dvec2(1000, 0));
    EXPECT_LT(c.lateral, -1.0);
    EXPECT_EQ(c.lateral, c.target_lateral);
    // Back at the grab point the grab-time pose returns exactly.
    g.touch_drag(0, edge);
    EXPECT_EQ(c.lateral, 0.0);
    EXPECT_EQ(c.pull, 0.0);
    g.touch(0, edge, false);
    EXPECT_EQ(c.pointer_id, -2);
}

// The drag's feel: 175.5 pixels of sideways travel make one unit of lateral (0.585 world units at 300
// pixels per unit), dragging left stretches toward +lateral; and a collar held by a touch ignores the
// real mouse, its motion and its release alike.
TEST(CollarGrab, SidewaysFeelAndATouchHoldIgnoresTheMouse) {
    for (int width : {501, 800}) {
        Game g;
        g.play();
        GameController& c = *g.game;
        g.app->set_test_window_size(width, 924);
        const glm::dvec2 edge = g.screen(c._outer(static_cast<int>(c.collar.size()) / 2));
        g.touch(0, edge, true);
        ASSERT_EQ(c.pointer_id, 0) << width;
        g.touch_drag(0, edge + glm::dvec2(-0.5 * 175.5, 0.0));
        EXPECT_NEAR(c.lateral, 0.5, 1e-9) << width;
        InputEvent motion;
        motion.kind = InputKind::MouseMotion;
        motion.position = edge + glm::dvec2(300.0, 0.0);
        g.app->inject_event(motion);
        EXPECT_NEAR(c.lateral, 0.5, 1e-9) << "the mouse does not move a touch's hold";
        g.mouse(edge, false);  // a real mouse's release
        EXPECT_EQ(c.pointer_id, 0) << "nor does it end it";
        g.touch(0, edge, false);
        EXPECT_EQ(c.pointer_id, -2);
    }
}

TEST(CollarGrab, RegrabDuringSpringBackContinuesWithoutAJump) {
    Game g;
    g.play();
    GameController& c = *g.game;
    const glm::dvec2 edge = g.screen(c._outer(2));
    g.mouse(edge, true);
    InputEvent move;
    move.kind = InputKind::MouseMotion;
    move.position = edge + glm::dvec2(-600, 80);
    g.app->inject_event(move);
    g.mouse(move.position, false);
    c._step_collar(0.01);  // part way back
    const glm::dvec2 pose{c.lateral, c.pull};
    ASSERT_GT(pose.x, 1.0);
    const glm::dvec2 at = g.screen(c._outer(2));
    g.mouse(at, true);
    ASSERT_EQ(c.pointer_id, -1);
    c._step_collar(0.1);
    EXPECT_EQ(glm::dvec2(c.lateral, c.pull), pose) << "held where it was taken";
    move.position = at + glm::dvec2(-1, 0);
    g.app->inject_event(move);
    EXPECT_NEAR(c.lateral, pose.x, 0.01);
    EXPECT_GT(c.lateral, pose.x);
}

TEST(CollarGrab, PullRoomBelowTheGrabPoint) {
    struct Case {
        double above_bottom, room;
    };
    for (Case k : {Case{100, 76}, Case{64, 40}, Case{20, 40}, Case{159, 135}, Case{400, 135}}) {
        Game g;
        GameController& c = *g.game;
        const double h = g.game->camera->viewport_size.y;
        c.pointer_id = -1;
        c.press_position = {250, h - k.above_bottom};
        c._drag(c.press_position + glm::dvec2(0, k.room * 0.5));
        EXPECT_NEAR(c.pull, 0.5, 1e-12) << k.above_bottom;
        // Moving up past the grab point closes no further than |lateral| and never below 0.
        c._drag(c.press_position + glm::dvec2(0, -500));
        EXPECT_EQ(c.pull, 0.0);
    }
}

TEST(CollarGrab, FinisherIgnoresPresses) {
    Game g;
    GameController& c = *g.game;
    c.mogg_phase = GameController::MoggPhase::slowing;
    c._begin_drag(g.screen(c._outer(2)), 0);
    EXPECT_EQ(c.pointer_id, -2);
}

}  // namespace
}  // namespace mervak
