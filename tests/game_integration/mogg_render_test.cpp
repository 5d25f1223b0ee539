// The finisher drawn for real in the 501 x 924 window under SDL's offscreen driver, on the packaged
// assets: the warm-up behind the menu, the litter hanging in the air as it slows, and the eye bar
// across Dunvel's eyes, readable from behind and in front of nothing that falls before it. Checked
// by region on the pixels read back; the frames are also saved under build/mogg_screens/ of this checkout.
#include "engine/media/sound_player.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/button.h"
#include "engine/ui/panel.h"
#include "game/litter.h"
#include "props/mogged_tag.h"
#include "tests/game_integration/game_fixture.h"
#include "ui/mogg_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace mervak {
namespace {

int luma(const std::uint8_t* p) { return (p[0] * 2126 + p[1] * 7152 + p[2] * 722) / 10000; }

struct Box {
    int x0, y0, x1, y1;  // pixels, end exclusive
};

// Pixels of `box` whose luma lies in lo..hi.
int count_luma(const Image& shot, Box b, int lo, int hi) {
    int n = 0;
    for (int y = std::max(0, b.y0); y < std::min(shot.height, b.y1); ++y)
        for (int x = std::max(0, b.x0); x < std::min(shot.width, b.x1); ++x) {
            const int l = luma(shot.pixel(x, y));
            n += l >= lo && l <= hi;
        }
    return n;
}

class MoggScreens : public GameFixture {
protected:
    MoggScreens() : GameFixture("mogg_screens") {}
    void SetUp() override {
        start();
        if (ready()) game_->rng.seed(7);
    }
    // Frames without ticks, so the interface settles while the round stands still.
    void settle() {
        for (int i = 0; i < 60; ++i) app_->step_frame(1.0 / 60.0);
    }
    // The backing's rectangle on screen as the camera projects it now (view offsets included).
    Box bar_on_screen() const {
        const Aabb b = game_->mogged_tag->backing->global_aabb();
        const glm::dvec2 a = game_->camera->unproject_position({b.max.x, b.max.y, b.min.z});
        const glm::dvec2 c = game_->camera->unproject_position({b.min.x, b.min.y, b.min.z});
        return {static_cast<int>(std::lround(std::min(a.x, c.x))), static_cast<int>(std::lround(std::min(a.y, c.y))),
                static_cast<int>(std::lround(std::max(a.x, c.x))), static_cast<int>(std::lround(std::max(a.y, c.y)))};
    }
    // A round well past 200 aura with a wave of litter on its way down.
    void round_in_full_flow() {
        GameController& c = *game_;
        c._start_game();
        settle();
        c.score = 70;
        c._update_score_line();
        c._update_aura_ui();
        ticks(60);
        struct Drop {
            int kind;
            double x, y;
        };
        // Placed to hang between the HUD and the collar by the end of the slow-down, which lets them
        // fall as far as 0.41 s at full speed would.
        for (const Drop d : {Drop{4, 0.3, 2.5}, Drop{1, -0.1, 2.3}, Drop{7, -0.38, 1.95}, Drop{2, 0.36, 1.75}})
            c._spawn_item(d.kind, d.x, d.y + c.fall_velocity * 0.41);
        ASSERT_GE(c._current_aura(), 200);
        ASSERT_TRUE(c.mogg_button->available());
    }
};

TEST_F(MoggScreens, TheWarmUpShowsTheBarForTwoDrawnFramesBehindTheMenuAndPutsItAllAway) {
    GameController& c = *game_;
    ASSERT_TRUE(c.in_menu);
    EXPECT_TRUE(c.play_button->disabled());
    app_->step_frame(1.0 / 60.0);  // the menu's first frame: the sounds wait until it is shown
    EXPECT_FALSE(c.mogg_audio) << "loaded after the first frame";
    app_->step_frame(1.0 / 60.0);  // the warm-up starts at this frame's end
    EXPECT_TRUE(c.mogged_tag->visible());
    EXPECT_TRUE(c.mogg_audio->playing());
    EXPECT_EQ(c.mogg_audio->volume_db(), -std::numeric_limits<double>::infinity()) << "silent";
    const Image during = shoot("mervak_mogg_warm_up.png");
    const std::size_t surfaces_with_bar = c.renderer->last_surfaces();
    EXPECT_TRUE(c.mogged_tag->visible()) << "one frame drawn";
    EXPECT_TRUE(c.play_button->disabled());
    app_->step_frame(1.0 / 60.0);
    EXPECT_FALSE(c.mogged_tag->visible()) << "two frames drawn";
    EXPECT_FALSE(c.mogg_audio->playing());
    EXPECT_EQ(c.mogg_audio->volume_db(), 0.0) << "the sting's own volume again";
    EXPECT_EQ(c.mogg_phase, GameController::MoggPhase::idle);
    EXPECT_FALSE(c.play_button->disabled());
    // The menu covers it all: where the bar stood, the warm-up frame is the menu's as it rests.
    const Box bar = bar_on_screen();
    for (int i = 0; i < 90; ++i) app_->step_frame(1.0 / 60.0);
    const Image after = shoot("mervak_mogg_after_warm_up.png");
    // In view all the same, under the menu, so it was drawn: that is what warms its shader and its
    // picture. Once the warm-up is over nothing under the menu is drawn, so the scene is drawn by
    // hand to count.
    c.draw_under_menu = true;
    app_->step_frame(1.0 / 60.0);
    c.draw_under_menu = false;
    EXPECT_EQ(surfaces_with_bar - c.renderer->last_surfaces(), 3u) << "the backing and both faces";
    int differing = 0;
    for (int y = bar.y0; y < bar.y1; ++y)
        for (int x = bar.x0; x < bar.x1; ++x)
            differing += std::abs(luma(during.pixel(x, y)) - luma(after.pixel(x, y))) > 24;
    EXPECT_LT(differing, (bar.x1 - bar.x0) * (bar.y1 - bar.y0) / 50) << "nothing of the bar shows";
}

TEST_F(MoggScreens, TheLitterHangsInTheAirThenTheBarLandsAcrossTheEyesWithAKick) {
    GameController& c = *game_;
    round_in_full_flow();
    ASSERT_GE(c.active_items.size(), 4u);
    // A click on the HUD's mogg button starts it.
    press(*c.mogg_button);
    ASSERT_EQ(c.mogg_phase, GameController::MoggPhase::slowing);
    ticks(30);
    ASSERT_EQ(c.mogg_phase, GameController::MoggPhase::slowing);
    shoot("mervak_mogg_slowing.png");
    ticks(17);
    ASSERT_EQ(c.mogg_phase, GameController::MoggPhase::slowing);
    // 47 ticks of the slow-down cover about 0.47 s of falling: the wave has hardly moved.
    int hanging = 0;
    for (const Litter* item : c.active_items) {
        const glm::dvec2 at = c.camera->unproject_position(item->node->global_position());
        hanging += item->state == LitterState::falling && at.y > c.hud->global_rect().end().y && at.y < 924.0;
    }
    EXPECT_GE(hanging, 4) << "the wave hangs in the air";
    EXPECT_FALSE(c.mogged_tag->visible());

    // The 48th tick: the bar, and the kick's first offset, 0.006 to the camera's right.
    c._clear_items();  // so nothing stands between the bar and the checks below
    ticks(1);
    ASSERT_EQ(c.mogg_phase, GameController::MoggPhase::sound);
    ASSERT_EQ(c.camera->h_offset, 0.006);
    const Box kicked = bar_on_screen();
    const Image shot = shoot("mervak_mogg_eye_bar.png");
    ASSERT_EQ(shot.width, 501);
    ASSERT_EQ(shot.height, 924);
    ticks(9);
    ASSERT_EQ(c.camera->h_offset, 0.0);
    const Box still = bar_on_screen();
    EXPECT_NEAR(still.x0 - kicked.x0, 2, 1) << "0.006 units at 300 px a unit";
    const Image after = shoot("mervak_mogg_eye_bar_still.png");

    for (const auto& [image, bar] : {std::pair<const Image&, Box>{shot, kicked}, {after, still}}) {
        const int area = (bar.x1 - bar.x0) * (bar.y1 - bar.y0);
        EXPECT_NEAR(bar.x1 - bar.x0, 240, 2) << "0.8 units wide";
        EXPECT_NEAR(bar.y1 - bar.y0, 71, 2);
        // Black, with the lettering crisp on it: white letters and few half-tones at their edges.
        const Box inner{bar.x0 + 3, bar.y0 + 3, bar.x1 - 3, bar.y1 - 3};
        const int black = count_luma(image, inner, 0, 30);
        const int white = count_luma(image, inner, 215, 255);
        const int edges = count_luma(image, inner, 31, 214);
        EXPECT_GT(black, area / 3) << "the backing, in front of his hair";
        EXPECT_GT(white, area / 4) << "the letters";
        EXPECT_LT(edges, white * 3 / 10) << "sharp letters, not a blur";
        // Just outside it, no bar.
        EXPECT_EQ(count_luma(image, {bar.x0, bar.y0 - 6, bar.x1, bar.y0 - 3}, 0, 12), 0);
    }
    // Level with his eyes.
    const Node* eyes = c.model->find("Dunvel_Eyes");
    ASSERT_TRUE(eyes);
    const Aabb e = dynamic_cast<const MeshInstance3D*>(eyes)->global_aabb();
    const double eye_y = c.camera->unproject_position(e.center()).y;
    EXPECT_NEAR((still.y0 + still.y1) * 0.5, eye_y, 4.0);
    // The letters run left to right as seen from behind: "M" at the left end is two tall strokes.
    int left_white = count_luma(after, {still.x0 + 10, still.y0 + 8, still.x0 + 50, still.y1 - 8}, 215, 255);
    int right_white = count_luma(after, {still.x1 - 50, still.y0 + 8, still.x1 - 10, still.y1 - 8}, 215, 255);
    EXPECT_GT(left_white, 200);
    EXPECT_GT(right_white, 200);
}

TEST_F(MoggScreens, LitterFallingInFrontOfTheBarHidesIt) {
    GameController& c = *game_;
    c._start_game();
    settle();
    c._clear_items();
    c.score = 70;
    c._begin_mogg();
    ticks(48 + 9);
    ASSERT_TRUE(c.mogged_tag->visible());
    const Box bar = bar_on_screen();
    // A paper ball in the fall plane, over the bar's right half: the plane lies nearer the camera,
    // which looks down, so the ball hangs a little higher than the bar to cover it.
    const double centre_y = (bar.y0 + bar.y1) * 0.5;
    auto screen_y = [&](double y) { return c.camera->unproject_position({-0.2, y, FALL_Z}).y; };
    const double per_unit = screen_y(1.0) - screen_y(0.0);
    const double y = (centre_y - screen_y(0.0)) / per_unit;
    Litter& ball = c._spawn_item(7, -0.2, y);
    const glm::dvec2 at = c.camera->unproject_position(ball.node->global_position());
    ASSERT_NEAR(at.y, centre_y, 0.5);
    ASSERT_GT(at.x, bar.x0 + 20);
    ASSERT_LT(at.x, bar.x1 - 20);
    const Image with_bar = shoot("mervak_mogg_litter_in_front.png");
    c.mogged_tag->set_visible(false);
    const Image without = shoot("mervak_mogg_litter_alone.png");
    int differing = 0;
    for (int py = static_cast<int>(at.y) - 6; py <= static_cast<int>(at.y) + 6; ++py)
        for (int px = static_cast<int>(at.x) - 6; px <= static_cast<int>(at.x) + 6; ++px)
            differing += std::abs(luma(with_bar.pixel(px, py)) - luma(without.pixel(px, py))) > 8;
    EXPECT_EQ(differing, 0) << "the ball is drawn over the bar, not under it";
    // And beside the ball the bar does show.
    EXPECT_GT(count_luma(with_bar, {bar.x0 + 5, bar.y0 + 3, bar.x0 + 60, bar.y1 - 3}, 0, 30), 500);
}

}  // namespace
}  // namespace mervak
