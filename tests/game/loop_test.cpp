// The entry points' guards and order, the application notifications, and the camera layout.
#include "tests/game/fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mervak {
namespace {

using test::Game;

// Both passes raise a single guard: with smoke false the controller is in the menu, with smoke
// true it has left the menu but runs the self check. A guard that failed could therefore not hide
// behind the other one.
TEST(Loop, NothingMovesInTheMenuOrDuringTheSelfCheck) {
    for (bool smoke : {false, true}) {
        Game g;
        GameController& c = *g.game;
        // The lanes are built before the stream is reset, and the reset leaves one item in the
        // stream to watch.
        ASSERT_TRUE(c._build_reachable_lanes());
        c._reset_stream();
        c.in_menu = !smoke;
        c.smoke_test = smoke;
        const glm::dvec3 start = c.active_items[0]->node->position();
        // Ten simulated seconds. In a running round about two seconds are enough for further items
        // to appear, so a stream that ran here would show.
        for (int i = 0; i < 600; ++i) g.app->step_tick(1.0 / 60.0);
        EXPECT_EQ(c.active_items.size(), 1u);
        EXPECT_EQ(c.active_items[0]->node->position(), start);
        EXPECT_EQ(c.fall_velocity, 0.7);
    }
}

// One tick of 0.1 s is traced through in numbers, then the stream is left to run until more items
// follow, then the round is ended.
TEST(Loop, ARunningTickStepsCollarStreamAndWaves) {
    Game g;
    g.play();
    GameController& c = *g.game;
    ASSERT_TRUE(c._build_reachable_lanes());
    c._reset_stream();
    // Stands for a finger holding the collar, so the step follows the targets set below instead of
    // letting the collar spring back.
    c.pointer_id = 0;
    c.target_lateral = 0.4;
    c.target_pull = 0.2;  // raised to |lateral| by the step
    const double y = c.active_items[0]->node->position().y;
    g.app->step_tick(0.1);
    EXPECT_EQ(c.lateral, 0.4);
    EXPECT_EQ(c.pull, 0.4);
    EXPECT_EQ(c.applied_garment_pose, glm::dvec2(0.4, 0.4));
    // The speed starts at 0.7 and gains 0.4 per second: 0.7 + 0.4 * 0.1 = 0.74.
    EXPECT_NEAR(c.fall_velocity, 0.74, 1e-12);
    // The distance is 0.74 * 0.1 = 0.074 and not 0.07, so the speed has to be raised before the
    // items are moved.
    EXPECT_NEAR(c.active_items[0]->node->position().y, y - 0.074, 1e-9);
    for (int i = 0; i < 20; ++i) g.app->step_tick(0.1);
    EXPECT_GT(c.active_items.size(), 1u) << "waves follow";
    // Once the round is over nothing moves.
    c.game_over = true;
    // Read afresh, since the twenty ticks above moved the stream on from the earlier height.
    const glm::dvec3 frozen = c.active_items[0]->node->position();
    g.app->step_tick(0.1);
    EXPECT_EQ(c.active_items[0]->node->position(), frozen);
}

TEST(Loop, TheFinisherSlowsItemsAndFreezesEverythingElse) {
    Game g;
    g.play();
    GameController& c = *g.game;
    ASSERT_TRUE(c._build_reachable_lanes());
    c._reset_stream();
    // The collar is posed away from the targets that follow, so that a collar step would change
    // both of its values.
    g.pose(0.5, 0.7);
    c.pointer_id = 0;
    c.target_lateral = -1.0;
    c.target_pull = 1.0;
    // Once slowed the scale holds, so the tick's own use of it shows alone.
    c.mogg_phase = GameController::MoggPhase::sound;
    c.mogg_fall_scale = 0.25;
    // Set below zero so that a spawning step would betray itself, through a second item or a
    // changed distance.
    c.next_spawn_distance = -1.0;
    c.fuse_remaining = 2.5;  // a fuse the finisher took over from
    const double y = c.active_items[0]->node->position().y;
    g.app->step_tick(0.1);
    // The item still falls, but at a quarter of the pace: 0.1 s * 0.25 = 0.025 s, and 0.7 * 0.025
    // = 0.0175 units. The speed itself stays at 0.7 and does not gain its usual 0.04.
    EXPECT_NEAR(c.active_items[0]->node->position().y, y - 0.7 * 0.025, 1e-9);
    EXPECT_EQ(c.fuse_remaining, 2.5) << "the fuse does not burn during the finisher";
    EXPECT_EQ(c.fall_velocity, 0.7);
    EXPECT_EQ(c.active_items.size(), 1u);
    EXPECT_EQ(c.next_spawn_distance, -1.0);
    EXPECT_EQ(glm::dvec2(c.lateral, c.pull), glm::dvec2(0.5, 0.7));
}

TEST(Loop, GamePauseStopsTickFrameAndInputButNotNotifications) {
    Game g;
    g.play();
    GameController& c = *g.game;
    ASSERT_TRUE(c._build_reachable_lanes());
    c._reset_stream();
    // This pauses the scene tree and not the controller's own game_paused flag, so ticks and
    // touches are held back without the controller's help.
    g.app->tree().set_paused(true);
    const glm::dvec3 start = c.active_items[0]->node->position();
    g.app->step_tick(0.1);
    EXPECT_EQ(c.active_items[0]->node->position(), start);
    g.touch(0, g.screen(c._outer(2)), true);
    // The value -2 means that no pointer holds the collar.
    EXPECT_EQ(c.pointer_id, -2);
    g.app->inject_notification(AppNotification::FocusLost);
    EXPECT_FALSE(c.app_focused);
}

TEST(Loop, OnlyARunningRoundIsDrawnEveryFrame) {
    Game g;
    GameController& c = *g.game;
    // Steps n frames of one tick's length and then asks whether another is due, so the answer
    // describes the state after the last frame.
    auto frames_after = [&](int n) {
        for (int i = 0; i < n; ++i) g.app->step_frame(App::TICK_SECONDS);
        return g.app->frame_due();
    };
    EXPECT_FALSE(frames_after(3)) << "the menu with nothing moving rests";
    g.play();
    EXPECT_TRUE(frames_after(1));
    EXPECT_TRUE(frames_after(5)) << "the round keeps its frames";
    c.game_paused = true;
    EXPECT_FALSE(frames_after(3)) << "a paused round rests";
    c.game_paused = false;
    EXPECT_TRUE(frames_after(1));
    c.game_over = true;
    EXPECT_FALSE(frames_after(3)) << "the result screen rests once its count-up is done";
}

TEST(Loop, LosingFocusLetsGoOfTheCollar) {
    Game g;
    g.play();
    GameController& c = *g.game;
    const glm::dvec2 edge = g.screen(c._outer(2));
    g.touch(0, edge, true);
    g.touch_drag(0, edge + glm::dvec2(-200, 60));
    // The collar has to be clearly pulled out first, or the spring back checked below would have
    // nothing to undo.
    ASSERT_GT(c.pull, 0.5);
    g.app->inject_notification(AppNotification::FocusLost);
    EXPECT_EQ(c.pointer_id, -2);
    // The round paused with the focus: the collar springs back once the player resumes.
    const double held = c.pull;
    // Half a second of ticks with the round paused: the pull must stay exactly as it was, although
    // no finger holds it any more.
    for (int i = 0; i < 30; ++i) g.app->step_tick(1.0 / 60.0);
    EXPECT_EQ(c.pull, held);
    c._set_game_paused(false);
    // The same half second after resuming is enough to bring the collar to exactly zero, not just
    // close to it.
    for (int i = 0; i < 30; ++i) g.app->step_tick(1.0 / 60.0);
    EXPECT_EQ(c.pull, 0.0) << "sprung back";
    EXPECT_EQ(c.lateral, 0.0);
}

TEST(Loop, InputIsIgnoredInTheMenuOnTheResultScreenAndDuringTheFinisher) {
    for (int state = 0; state < 3; ++state) {
        Game g;
        // The round is put into play first, so that the one state set below is what turns the
        // touch away.
        g.play();
        GameController& c = *g.game;
        if (state == 0) c.in_menu = true;
        if (state == 1) c.game_over = true;
        if (state == 2) c.mogg_phase = GameController::MoggPhase::sound;
        g.touch(0, g.screen(c._outer(2)), true);
        EXPECT_EQ(c.pointer_id, -2) << state;
    }
}

TEST(Layout, FixedScaleWhateverTheViewport) {
    Game g;
    GameController& c = *g.game;
    const glm::dvec3 up = c.camera->global_basis()[1];
    // The camera's size is the visible width in world units: 501 px / 300 px per unit = 1.67. The
    // height follows from the window's shape, 924 / 300 = 3.08.
    EXPECT_NEAR(c.camera->size, 1.67, 1e-12);
    EXPECT_NEAR(c.camera->size * 924.0 / 501.0, 3.08, 1e-12);
    EXPECT_NEAR(glm::dot(c.camera->position() - GameController::CAMERA_BASE, up), -0.33, 1e-12);
    // Together with the line above this pins the direction: the whole shift of 0.33 runs down the
    // camera's own up axis, with nothing sideways or in depth.
    EXPECT_NEAR(glm::length(c.camera->position() - GameController::CAMERA_BASE), 0.33, 1e-12);
    EXPECT_NEAR(c.camera->global_basis()[0].x, -1.0, 1e-12) << "screen right is world -x";

    // 300 px per world unit at every width; a taller screen adds room above, never below.
    const glm::dvec3 probe = GameController::DUNVEL_BASE + glm::dvec3(0.0, 2.0, 0.0);
    g.app->set_test_window_size(540, 900);
    EXPECT_NEAR(c.camera->size, 1.8, 1e-12);
    // Screen y grows downwards, so the distance from the bottom edge is the height minus y.
    const double from_bottom = 900.0 - g.screen(probe).y;
    EXPECT_NEAR(g.screen(probe + glm::dvec3(-1.0, 0.0, 0.0)).x - g.screen(probe).x, 300.0, 1e-9);
    g.app->set_test_window_size(540, 1800);
    EXPECT_NEAR(1800.0 - g.screen(probe).y, from_bottom, 1e-9);
    // A minimised window keeps the last layout; running the layout twice changes nothing.
    const glm::dvec3 placed = c.camera->position();
    g.app->set_test_window_size(0, 0);
    EXPECT_EQ(c.camera->position(), placed);
    EXPECT_EQ(c.camera->size, 1.8);
    g.app->set_test_window_size(540, 1800);
    // A second run on an unchanged window must place the camera from its base again and not add
    // another shift to it.
    c._layout_viewport();
    EXPECT_EQ(c.camera->position(), placed);
}

TEST(Layout, RegainedFocusRelaysTheViewportAtTheFrameEnd) {
    Game g;
    GameController& c = *g.game;
    // A wrong size serves as a marker: it survives the notification and is replaced when the
    // deferred calls run.
    c.camera->size = 5.0;
    g.app->inject_notification(AppNotification::FocusRegained);
    EXPECT_TRUE(c.app_focused);
    EXPECT_EQ(c.camera->size, 5.0);
    g.app->run_deferred();
    EXPECT_NEAR(c.camera->size, 1.67, 1e-12);
}

TEST(Layout, SafeRectangleOnlyOnARealPhone) {
    {
        AppOptions options;
        options.user_args = {"--test-android-layout"};
        // The option gives a desktop the phone layout, yet the safe area set next is ignored and
        // the whole view is returned.
        Game desktop(options);
        desktop.app->set_test_safe_area({0, 100, 501, 824});
        // The phone layout's view is 540 units wide in the 501 x 924 window.
        const glm::dvec4 whole = desktop.game->_safe_viewport_rect();
        EXPECT_EQ(glm::dvec2(whole.x, whole.y), glm::dvec2(0.0));
        EXPECT_DOUBLE_EQ(whole.z, 540.0);
        EXPECT_NEAR(whole.w, 540.0 * 924.0 / 501.0, 1e-9);
        EXPECT_EQ(desktop.game->render_quality.msaa, 2) << "the phone layout's render quality";
        EXPECT_EQ(desktop.game->render_quality.resolution_scale, 0.8f);
        EXPECT_EQ(desktop.game->render_quality.mesh_lod_threshold, 2.0f);
    }
    AppOptions android;
    android.platform = "android";
    Game phone(android);
    phone.app->set_test_window_size(1080, 2400);
    // Pixels in, view units out. With 540 / 1080 = 0.5, a top inset of 90 becomes 45 and a height
    // of 2310 becomes 1155. An empty area, or one that ends above the window (-500 + 400 = -100),
    // falls back to the whole view, and one larger than the window is cut to it.
    struct Case {
        IntRect area;
        glm::dvec4 safe;
    };
    // The layout's view is 540 units wide: half the phone's pixels.
    for (Case k : {Case{{0, 90, 1080, 2310}, {0, 45, 540, 1155}}, Case{{0, 0, 0, 0}, {0, 0, 540, 1200}},
                   Case{{0, -500, 1080, 400}, {0, 0, 540, 1200}}, Case{{-40, 0, 1200, 2600}, {0, 0, 540, 1200}}}) {
        phone.app->set_test_safe_area(k.area);
        EXPECT_EQ(phone.game->_safe_viewport_rect(), k.safe) << k.area.y;
    }
    // A dense phone screen: the safe area comes in window units from the screen's corner, the layout
    // works in view units inside the window, drawn at the drawable's pixels.
    Game dense(android);
    dense.app->set_test_window_size(540, 1200);
    dense.app->set_test_pixel_density(2);
    dense.app->set_test_window_position({12, 30});
    // The window's corner is taken off first: (12, 75) - (12, 30) = (0, 45). The window is 540
    // units wide like the view, so the size stays 540 x 1110, and the density of 2 plays no part.
    dense.app->set_test_safe_area({12, 75, 540, 1110});
    EXPECT_EQ(dense.app->drawable_size(), glm::ivec2(1080, 2400));
    EXPECT_EQ(dense.game->_safe_viewport_rect(), glm::dvec4(0, 45, 540, 1110));

    Game plain;
    EXPECT_EQ(plain.game->render_quality.msaa, 4);
    EXPECT_EQ(plain.game->render_quality.resolution_scale, 1.0f);
}

}  // namespace
}  // namespace mervak
