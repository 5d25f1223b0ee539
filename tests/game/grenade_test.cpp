// The grenade: the award frozen and banked at the catch, one four-second fuse per round, the warning's
// pop-in, the detonation, the cover-fitted explosion clip and the result screen after it.
#include "tests/game/round_fixture.h"

#include "engine/media/sound_player.h"
#include "engine/ui/texture_rect.h"

#include <chrono>
#include <thread>

namespace mervak {
namespace {

using test::RoundGame;
using test::shown;

TEST(Grenade, ACaughtGrenadeStartsTheFuseAndPopsUpTheWarning) {
    RoundGame g;
    GameController& c = g.c;
    g.start_at(10);
    g.catch_item(GRENADE_KIND);
    EXPECT_EQ(c.score, 10) << "a grenade is no catch for the score";
    EXPECT_EQ(c.fuse_remaining, 4.0);
    EXPECT_TRUE(shown(c.danger_panel));
    EXPECT_EQ(c.danger_countdown->text(), "4.0");
    EXPECT_EQ(c.danger_panel->scale(), glm::vec2(0.82f));
    EXPECT_EQ(c.danger_panel->modulate().a, 0.0f);
    EXPECT_EQ(c.danger_panel->pivot_offset(), c.danger_panel->size() * 0.5f) << "it grows about its centre";
    EXPECT_EQ(c.danger_panel->size(), glm::vec2(450.0f, 152.0f));
    // The fade is quick and linear; the growth overshoots a little and settles.
    g.frames(0.075, 0.005);
    EXPECT_NEAR(c.danger_panel->modulate().a, 0.5f, 0.01f);
    g.frames(0.125, 0.005);
    EXPECT_EQ(c.danger_panel->modulate().a, 1.0f);
    EXPECT_GT(c.danger_panel->scale().x, 1.0f);
    g.frames(0.2);
    EXPECT_EQ(c.danger_panel->scale(), glm::vec2(1.0f));
    EXPECT_EQ(c.danger_panel->mouse_filter(), MouseFilter::Ignore) << "the collar underneath stays grabbable";
}

TEST(Grenade, TheFuseRunsOutOnThe240thTickAndTheClipTakesOver) {
    RoundGame g;
    GameController& c = g.c;
    g.start_at(10);
    c.in_menu = false;
    c._spawn_item(1, 0.2, 9.0);  // still falling when the fuse runs out
    c._start_grenade_fuse();
    g.ticks(6);
    EXPECT_EQ(c.danger_countdown->text(), "3.9");
    g.ticks(233);
    EXPECT_FALSE(c.game_over) << "239 ticks";
    EXPECT_FALSE(shown(c.explosion_screen));
    EXPECT_EQ(c.danger_countdown->text(), "0.0");
    const glm::dvec3 before = c.active_items[0]->node->position();
    g.ticks(1);
    EXPECT_TRUE(c.game_over);
    EXPECT_LE(c.fuse_remaining, 0.00001) << "240 subtractions of 1/60 leave a hair above zero";
    EXPECT_TRUE(shown(c.explosion_screen));
    EXPECT_FALSE(shown(c.game_over_screen));
    EXPECT_FALSE(shown(c.danger_panel));
    EXPECT_EQ(c.active_items[0]->node->position(), before) << "nothing moves in the tick that ends the round";
    EXPECT_FALSE(c.active_items[0]->node->visible());
    g.ticks(60);
    EXPECT_EQ(c.active_items[0]->node->position(), before);
}

// Catches go on while the fuse burns: one made in its last tenth of a second is still sounding when
// the grenade goes off, and the explosion silences it rather than letting it play on over the clip.
TEST(Grenade, TheExplosionSilencesACatchMadeJustBeforeIt) {
    RoundGame g;
    GameController& c = g.c;
    ASSERT_TRUE(c._create_catch_sound()) << c.startup_error;
    g.start_at(0);
    c._start_grenade_fuse();
    g.ticks(235);
    ASSERT_LT(c.fuse_remaining, 0.1);
    ASSERT_FALSE(c.game_over);
    g.catch_item(0);
    ASSERT_TRUE(c.catch_audio->playing()) << "the catch sounds";
    ASSERT_GT(c.catch_audio->length(), 0.1) << "longer than what is left of the fuse";
    g.ticks(5);
    ASSERT_TRUE(c.game_over);
    EXPECT_FALSE(c.catch_audio->playing()) << "the explosion stops the catch sound";
}

TEST(Grenade, OneFusePerRoundAndASecondGrenadeCannotPostponeIt) {
    RoundGame g;
    GameController& c = g.c;
    g.start_at(0);
    c._start_grenade_fuse();
    g.ticks(239);
    const double left = c.fuse_remaining;
    EXPECT_NEAR(left, 1.0 / 60.0, 1e-9);
    g.catch_item(GRENADE_KIND);
    EXPECT_EQ(c.fuse_remaining, left);
    EXPECT_EQ(c.catch_totals.at("grenade"), 1) << "the grenade itself is counted";
    g.ticks(1);
    EXPECT_TRUE(c.game_over);
    const double spent = c.fuse_remaining;
    c._start_grenade_fuse();
    EXPECT_EQ(c.fuse_remaining, spent) << "no fuse after the round is over";
}

TEST(Grenade, OneAwardPerRoundWhateverHappensDuringTheFuse) {
    RoundGame g;
    GameController& c = g.c;
    g.start_at(10);
    g.catch_item(GRENADE_KIND);
    EXPECT_EQ(c.round_points, 15);
    EXPECT_EQ(c.total_points, 15);
    EXPECT_EQ(g.bank_on_disk(), 15) << "banked and saved at the catch";
    // During the fuse: misses, more catches, a second grenade, a second crediting.
    c._register_aura_miss(0);
    for (int i = 0; i < 10; ++i) g.catch_item(i % 2 == 0 ? 1 : 2);
    g.catch_item(GRENADE_KIND);
    c._credit_round();
    EXPECT_EQ(c.score, 20) << "catches still count for the speed";
    EXPECT_EQ(c.aura_pending_loss, 0);
    EXPECT_EQ(c._current_aura(), 15);
    // Finishing during the fuse: the result at once, no clip, no second payout.
    c._finish_game();
    EXPECT_EQ(c.fuse_remaining, -1.0);
    EXPECT_FALSE(shown(c.danger_panel));
    EXPECT_FALSE(shown(c.explosion_screen));
    EXPECT_TRUE(shown(c.game_over_screen));
    EXPECT_EQ(c.round_points, 15);
    EXPECT_EQ(c.total_points, 15);
    g.frames(1.0);
    EXPECT_EQ(c.earned_label->text(), "+15");

    // The next round is credited again: a grenade at score 4 adds 5 more.
    c._restart_game();
    c._clear_items();
    c.score = 4;
    g.catch_item(GRENADE_KIND);
    EXPECT_EQ(c.round_points, 5);
    EXPECT_EQ(c.total_points, 20);
    EXPECT_EQ(g.bank_on_disk(), 20);
}

TEST(Grenade, TheClipsEndShowsTheResultWithTheAwardFrozenAtTheCatch) {
    RoundGame g;
    GameController& c = g.c;
    g.start_at(10);
    c._start_grenade_fuse();
    for (int i = 0; i < 5; ++i) g.catch_item(1);
    g.ticks(240);
    ASSERT_TRUE(c.game_over);
    c.explosion_player->finished.emit();
    EXPECT_FALSE(shown(c.explosion_screen));
    EXPECT_TRUE(shown(c.game_over_screen));
    EXPECT_EQ(c.result_title->text(), "Игра окончена!");
    EXPECT_TRUE(c.restart_button->has_focus());
    EXPECT_EQ(c.earned_label->text(), "+0");
    g.frames(1.0);
    EXPECT_EQ(c.earned_label->text(), "+15");
    EXPECT_EQ(c.total_points, 15);

    // Restarting gives a round without a fuse in which a catch scores normally.
    c.restart_button->pressed.emit();
    EXPECT_FALSE(c.game_over);
    EXPECT_EQ(c.fuse_remaining, -1.0);
    EXPECT_EQ(c.pull, 0.0);
    c._clear_items();
    g.catch_item(0);
    EXPECT_EQ(c.score, 1);
    // A late end notice of the old clip changes nothing now.
    c.explosion_player->finished.emit();
    EXPECT_FALSE(shown(c.game_over_screen));
    EXPECT_FALSE(c.game_over);
}

TEST(Grenade, PausingFreezesTheCountdownAndKeepsTheWarningUp) {
    RoundGame g;
    GameController& c = g.c;
    g.start_at(0);
    c._start_grenade_fuse();
    g.ticks(60);
    const double left = c.fuse_remaining;
    c._set_game_paused(true);
    g.ticks(600);
    EXPECT_EQ(c.fuse_remaining, left);
    EXPECT_TRUE(shown(c.danger_panel));
    c._set_game_paused(false);
    g.ticks(1);
    EXPECT_NEAR(c.fuse_remaining, left - 1.0 / 60.0, 1e-12);
}

TEST(Grenade, TheClipCoversTheScreenAndItsOverhangIsCutOff) {
    struct Case {
        int w, h;
        glm::vec2 position, size;
    };
    const Case cases[] = {
        {501, 924, {-13.5f, 0.0f}, {528.0f, 924.0f}},  // the desktop window: 13.5 px off each side
        {864, 756, {0.0f, -378.0f}, {864.0f, 1512.0f}},  // a wide window: cut at top and bottom
    };
    for (const Case& k : cases) {
        RoundGame g;
        g.app->set_test_window_size(k.w, k.h);
        g.settle();
        GameController& c = g.c;
        EXPECT_TRUE(c.explosion_screen->clip_contents());
        EXPECT_EQ(c.explosion_screen->size(), glm::vec2(k.w, k.h));
        EXPECT_NEAR(c.explosion_picture->position().x, k.position.x, 1e-3) << k.w;
        EXPECT_NEAR(c.explosion_picture->position().y, k.position.y, 1e-3) << k.w;
        EXPECT_NEAR(c.explosion_picture->size().x, k.size.x, 1e-3) << k.w;
        EXPECT_NEAR(c.explosion_picture->size().y, k.size.y, 1e-3) << k.w;
    }
}

TEST(Grenade, TheClipPlaysThroughToItsEndBeforeTheResultShows) {
    RoundGame g;
    GameController& c = g.c;
    std::string error;
    ASSERT_TRUE(c.explosion_player->open("tests/media/fixtures/clip.ogv", error)) << error;
    g.start_at(10);
    c._start_grenade_fuse();
    g.ticks(240);
    ASSERT_TRUE(c.explosion_player->is_playing());
    double furthest = 0.0;
    // The clip plays on its own clock, which a busy machine slows down: waited for, up to 20 s.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shown(c.explosion_screen) && std::chrono::steady_clock::now() < give_up) {
        EXPECT_FALSE(shown(c.game_over_screen)) << "the result waits for the clip";
        g.app->step_frame(1.0 / 60.0);
        furthest = std::max(furthest, c.explosion_player->stream_position());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(shown(c.game_over_screen));
    EXPECT_GE(furthest, 0.95) << "the one-second clip played to its last frames";
}

TEST(Grenade, AClipThatIsNotTheGamesStopsStartUpWithOneLine) {
    RoundGame g;
    std::string error;
    EXPECT_FALSE(g.c._open_explosion_video("tests/media/fixtures/clip.ogv", error));
    EXPECT_EQ(error, "tests/media/fixtures/clip.ogv: frames are 64 x 40, the game needs 432 x 756");
    error.clear();
    EXPECT_FALSE(g.c._open_explosion_video("tests/media/fixtures/missing.ogv", error));
    EXPECT_NE(error.find("missing.ogv"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace mervak
