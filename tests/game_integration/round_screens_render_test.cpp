// The round's screens drawn for real in the 501 x 924 window under SDL's offscreen driver, on the
// packaged assets: the result screen with a gain and with a loss (and the save-failure line), the
// grenade warning over the scene, and the explosion clip. Checked by region on the pixels read back; every frame is also saved
// under build/round_screens/ of this checkout to look at.
#include "engine/media/video_player.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "tests/game_integration/game_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace mervak {
namespace {

struct Rgb {
    int r, g, b;
};

Rgb hex(unsigned v) { return {static_cast<int>(v >> 16 & 0xff), static_cast<int>(v >> 8 & 0xff), static_cast<int>(v & 0xff)}; }

// Pixels of `rect` within `tolerance` of `colour` on every channel.
int count_near(const Image& shot, const Rect2& rect, Rgb colour, int tolerance = 24) {
    int n = 0;
    const int x0 = std::max(0, static_cast<int>(rect.position.x));
    const int y0 = std::max(0, static_cast<int>(rect.position.y));
    const int x1 = std::min(shot.width, static_cast<int>(rect.position.x + rect.size.x));
    const int y1 = std::min(shot.height, static_cast<int>(rect.position.y + rect.size.y));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = shot.pixel(x, y);
            if (std::abs(p[0] - colour.r) <= tolerance && std::abs(p[1] - colour.g) <= tolerance &&
                std::abs(p[2] - colour.b) <= tolerance) {
                ++n;
            }
        }
    }
    return n;
}

Rgb at(const Image& shot, int x, int y) {
    const std::uint8_t* p = shot.pixel(x, y);
    return {p[0], p[1], p[2]};
}

class RoundScreens : public GameFixture {
protected:
    RoundScreens() : GameFixture("round_screens") {}
    void SetUp() override {
        start();
        if (ready()) app_->step_frame(1.0 / 60.0);
    }
};

TEST_F(RoundScreens, AGainIsCountedUpInGreenOnBlackWithTheTwoButtons) {
    GameController& c = *game_;
    c._start_game();
    c._clear_items();
    c.score = 10;
    c._finish_game();
    frames(1.2);
    ASSERT_EQ(c.earned_label->text(), "+15");
    const Image shot = shoot("mervak_result_screen.png");
    ASSERT_EQ(shot.width, 501);
    ASSERT_EQ(shot.height, 924);

    // Black behind everything, the 3D scene hidden.
    for (auto [x, y] : {std::pair{4, 4}, {496, 4}, {4, 918}, {496, 918}, {250, 60}}) {
        const Rgb p = at(shot, x, y);
        EXPECT_LE(p.r + p.g + p.b, 6) << x << "," << y;
    }
    EXPECT_GT(count_near(shot, c.result_title->global_rect(), {255, 255, 255}), 400) << "the white title";
    EXPECT_GT(count_near(shot, c.earned_label->global_rect(), hex(0x40c977)), 600) << "the green award";
    EXPECT_EQ(count_near(shot, c.earned_label->global_rect(), hex(0xfa423e)), 0);
    // The restart button is white with black text, the menu button near-black with white text.
    const Rect2 restart = c.restart_button->global_rect();
    EXPECT_EQ(restart.size.x, 469.0f) << "the window less 16 px each side";
    EXPECT_GT(count_near(shot, restart, {255, 255, 255}, 6), restart.size.x * restart.size.y * 0.6f);
    EXPECT_GT(count_near(shot, restart, {0, 0, 0}, 40), 300) << "its text";
    const Rect2 menu = c.result_menu_button->global_rect();
    EXPECT_GT(count_near(shot, menu, {255, 255, 255}, 40), 100) << "\"В меню\"";
    EXPECT_GE(menu.size.y, 48.0f);
    EXPECT_FALSE(c.save_status->is_visible_in_tree());
}

TEST_F(RoundScreens, ALossIsRedAndAFailedSaveSaysSoInLightRed) {
    GameController& c = *game_;
    // A progress path whose folder is a plain file cannot be written.
    const std::string blocker = (data_home_ / "blocker").string();
    std::ofstream(blocker) << "x";
    c.save_path = c.saves.save_path = blocker + "/progress.json";
    c._start_game();
    c._clear_items();
    for (int i = 0; i < 7; ++i) c._register_aura_miss(0);
    c._end_round(true);
    frames(1.5);
    ASSERT_EQ(c.earned_label->text(), "-7");
    const Image shot = shoot("mervak_result_screen_loss.png");
    EXPECT_EQ(c.result_title->text(), "Победа!");
    EXPECT_GT(count_near(shot, c.earned_label->global_rect(), hex(0xfa423e)), 400) << "the red award";
    EXPECT_EQ(count_near(shot, c.earned_label->global_rect(), hex(0x40c977)), 0);
    ASSERT_TRUE(c.save_status->is_visible_in_tree());
    EXPECT_GT(count_near(shot, c.save_status->global_rect(), hex(0xff927b), 30), 150) << "the save-failure line";
    EXPECT_EQ(c.restart_button->size().y, 76.0f) << "two lines";
}

TEST_F(RoundScreens, TheGrenadeWarningStandsInTheMiddleOverTheScene) {
    GameController& c = *game_;
    c._start_game();
    c._clear_items();
    c.score = 10;
    c._start_grenade_fuse();
    frames(0.4);
    EXPECT_EQ(c.danger_countdown->text(), "3.6");
    const Image shot = shoot("mervak_grenade_warning.png");
    const Rect2 panel = c.danger_panel->global_rect();
    EXPECT_NEAR(panel.position.x + panel.size.x * 0.5f, 250.5f, 1.0f);
    EXPECT_NEAR(panel.position.y + panel.size.y * 0.5f, 462.0f, 1.0f);
    EXPECT_EQ(panel.size, glm::vec2(450.0f, 152.0f));
    // The dark red body (over whatever the scene shows through its 6 %), its ff7355 border, the
    // light orange countdown and the white title.
    const Rgb body = at(shot, static_cast<int>(panel.position.x) + 12, static_cast<int>(panel.position.y + panel.size.y * 0.5f));
    EXPECT_NEAR(body.r, 0.09 * 255, 14);
    EXPECT_LE(body.g, 22);
    EXPECT_LE(body.b, 22);
    const Rect2 left_edge{{panel.position.x, panel.position.y + 20.0f}, {3.0f, panel.size.y - 40.0f}};
    EXPECT_GT(count_near(shot, left_edge, hex(0xff7355), 40), 100) << "the border";
    EXPECT_GT(count_near(shot, c.danger_countdown->global_rect(), hex(0xffb38f), 30), 300) << "the countdown";
    EXPECT_GT(count_near(shot, panel, {255, 255, 255}, 30), 300) << "the title";
    // Outside the panel the scene is drawn as usual: not the panel's red.
    const Rgb above = at(shot, 250, static_cast<int>(panel.position.y) - 30);
    EXPECT_FALSE(std::abs(above.r - body.r) < 8 && std::abs(above.g - body.g) < 8 && std::abs(above.b - body.b) < 8);
}

TEST_F(RoundScreens, TheExplosionFillsTheWindowAndGivesWayToTheResult) {
    GameController& c = *game_;
    c._start_game();
    c._clear_items();
    c._start_grenade_fuse();
    for (int i = 0; i < 240; ++i) app_->step_tick(1.0 / 60.0);
    ASSERT_TRUE(c.game_over);
    ASSERT_TRUE(c.explosion_screen->is_visible_in_tree());
    // The clip runs on its own clock: wait for a picture from its middle (up to 20 s on a busy machine).
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (c.explosion_player->stream_position() < 1.0 && std::chrono::steady_clock::now() < give_up) {
        app_->step_frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const Image shot = shoot("mervak_explosion.png");
    // Covered edge to edge: lit pixels in both side columns, the clip's overhang cut off.
    int lit_left = 0, lit_right = 0;
    for (int y = 0; y < shot.height; ++y) {
        lit_left += at(shot, 1, y).r > 40;
        lit_right += at(shot, shot.width - 2, y).r > 40;
    }
    EXPECT_GT(lit_left, 50);
    EXPECT_GT(lit_right, 50);
    EXPECT_FALSE(c.game_over_screen->is_visible_in_tree());
    double furthest = 0.0;
    // To its end, by its own clock however many frames that takes (up to 30 s on a busy machine).
    const auto clip_ends_by = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (c.explosion_screen->is_visible_in_tree() && std::chrono::steady_clock::now() < clip_ends_by) {
        furthest = std::max(furthest, c.explosion_player->stream_position());
        app_->step_frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(c.game_over_screen->is_visible_in_tree());
    EXPECT_GE(furthest, 2.7) << "the clip played through its last frames";
}

}  // namespace
}  // namespace mervak
