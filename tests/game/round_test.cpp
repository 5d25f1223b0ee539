// A round's life: a clean start, finishing, the result screen's count-up and texts, the game pause,
// and the progress saves around them.
#include "tests/game/round_fixture.h"

#include "engine/ui/container.h"
#include "engine/ui/gui.h"

#include <fstream>
#include <limits>

namespace mervak {
namespace {

using test::RoundGame;
using test::shown;

TEST(Round, StartingWipesTheLastRoundAndDropsOneCap) {
    RoundGame g;
    GameController& c = g.c;
    // Leftovers of a round that ended with a fuse burning and the collar held open.
    c.game_over = true;
    c.round_credited = true;
    c.round_points = 12;
    c.score = 9;
    c.missed_count = 4;
    c.aura_lost = 3;
    c.aura_pending_loss = 2;
    c.aura_miss_streak_loss = 5;
    c.aura_loss_elapsed = 0.2;
    c.fuse_remaining = 1.5;
    c.bounce_elapsed = 0.05;
    c.model->set_position({0.0, -1.3, 0.0});
    g.pose(0.6, 1.2);
    c.pointer_id = 0;
    c.return_elapsed = 0.0;
    c.game_over_screen->set_visible(true);
    c.danger_panel->set_visible(true);
    c._set_result_mode(true);

    c._start_game();
    EXPECT_FALSE(c.in_menu);
    EXPECT_FALSE(c.game_over);
    EXPECT_FALSE(c.game_paused);
    EXPECT_FALSE(c.round_credited);
    EXPECT_EQ(c.fuse_remaining, -1.0);
    for (std::int64_t v : {c.score, c.missed_count, c.round_points, c.aura_lost, c.aura_pending_loss,
                           c.aura_miss_streak_loss}) {
        EXPECT_EQ(v, 0);
    }
    EXPECT_EQ(c.aura_loss_elapsed, 0.0);
    EXPECT_EQ(c.model->position(), GameController::DUNVEL_BASE);
    EXPECT_EQ(c.pointer_id, -2);
    EXPECT_EQ(glm::dvec2(c.lateral, c.pull), glm::dvec2(0.0));
    EXPECT_EQ(c.applied_garment_pose, glm::dvec2(0.0)) << "the closed collar is applied at once";
    EXPECT_EQ(c.return_elapsed, 1.0) << "no spring-back runs";
    EXPECT_FALSE(shown(c.game_over_screen));
    EXPECT_FALSE(shown(c.explosion_screen));
    EXPECT_FALSE(shown(c.danger_panel));
    EXPECT_EQ(c.result_title->text(), "Игра окончена!");
    ASSERT_EQ(c.active_items.size(), 1u);
    EXPECT_EQ(c.active_items[0]->kind, 0);
    c._clear_items();
    g.catch_item(1);
    EXPECT_EQ(c.score, 1);
}

TEST(Round, FinishingShowsTheResultAtOnceAndCountsTheAwardUp) {
    RoundGame g;
    GameController& c = g.c;
    g.start_at(10);
    c._finish_game();
    EXPECT_TRUE(c.game_over);
    EXPECT_TRUE(shown(c.game_over_screen));
    EXPECT_FALSE(shown(c.explosion_screen));
    EXPECT_FALSE(c.explosion_player->is_playing()) << "finishing skips the clip";
    EXPECT_EQ(c.result_title->text(), "Игра окончена!");
    EXPECT_TRUE(c.restart_button->has_focus());
    EXPECT_EQ(c.round_points, 15);
    EXPECT_EQ(c.total_points, 15);
    EXPECT_EQ(g.bank_on_disk(), 15);
    EXPECT_EQ(c.earned_label->text(), "+0");
    g.frames(0.18);
    const int midway = std::stoi(c.earned_label->text());
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 15);
    g.frames(1.0);
    EXPECT_EQ(c.earned_label->text(), "+15");
    EXPECT_EQ(c.earned_label->font_color(), Color::hex("40c977"));

    // A second finish, a second end and a restart of the count-up change neither award nor bank.
    c._finish_game();
    c._end_round(true);
    EXPECT_EQ(c.total_points, 15);
    EXPECT_EQ(c.result_title->text(), "Игра окончена!");
}

TEST(Round, TheCountUpTakesLongerForBiggerAwards) {
    struct Case {
        std::int64_t award;
        double seconds;
    };
    const Case cases[] = {{0, 0.45}, {15, 0.894}, {100, 1.188}, {1000, 1.555}, {4616, 1.8}, {100000, 1.8}};
    for (const Case& k : cases) {
        RoundGame g;
        g.start_at(0);
        g.c.round_points = k.award;
        g.c._animate_earned_points();
        std::string last = std::to_string(k.award);
        last.insert(last.begin(), '+');
        g.frames(k.seconds - 0.01, 0.001);
        if (k.award > 0) {
            EXPECT_NE(g.c.earned_label->text(), last) << k.award;
        }
        g.frames(0.012, 0.001);
        EXPECT_EQ(g.c.earned_label->text(), last) << k.award;
    }
}

TEST(Round, ANegativeAwardCountsDownInRedFromItsFirstZero) {
    RoundGame g;
    GameController& c = g.c;
    g.start_at(0);
    for (int i = 0; i < 3; ++i) c._register_aura_miss(0);
    c._finish_game();
    const Color red = Color::hex("fa423e");
    EXPECT_EQ(c.earned_label->text(), "+0");
    EXPECT_EQ(c.earned_label->font_color(), red);
    g.frames(0.3);
    EXPECT_EQ(c.earned_label->font_color(), red);
    g.frames(1.0);
    EXPECT_EQ(c.earned_label->text(), "-3");
    EXPECT_EQ(c.earned_label->font_color(), red);
}

TEST(Round, AWonRoundSaysSoOnTwoLinesAndALostOneOnOne) {
    RoundGame g;
    GameController& c = g.c;
    g.start_at(0);
    c._end_round(true);
    g.settle();
    EXPECT_EQ(c.result_title->text(), "Победа!");
    EXPECT_EQ(c.restart_button->text(), "Оказать Дунвелу психологическую помощь\nи перезапустить игру");
    EXPECT_EQ(c.restart_button->custom_minimum_size().y, 76.0f);
    c._restart_game();
    EXPECT_FALSE(c.game_over);
    EXPECT_EQ(c.restart_button->text(), "Реанимировать Дунвела и перезапустить игру");
    EXPECT_EQ(c.restart_button->custom_minimum_size().y, 64.0f);
    c._finish_game();
    EXPECT_EQ(c.result_title->text(), "Игра окончена!");
    // Both texts fit the button, and the whole column the screen, at full width and on a narrow phone.
    for (int width : {501, 360}) {
        g.app->set_test_window_size(width, 800);
        for (bool won : {false, true}) {
            c._set_result_mode(won);
            g.settle();
            EXPECT_EQ(c.restart_button->combined_minimum_size().x, static_cast<float>(std::min(490, width - 32)))
                << width << (won ? " won" : " lost");
            EXPECT_LE(c.restart_button->size().x, static_cast<float>(width - 32)) << width;
        }
    }
}

TEST(Round, RequestsThatDoNotFitTheStateAreIgnored) {
    RoundGame g;
    GameController& c = g.c;
    // The menu (as at start-up): no finish, no pause, no restart.
    c._finish_game();
    c._set_game_paused(true);
    c._restart_game();
    EXPECT_TRUE(c.in_menu);
    EXPECT_FALSE(c.game_over);
    EXPECT_FALSE(c.game_paused);
    // A running round: restart needs the result screen.
    g.start_at(3);
    c._restart_game();
    EXPECT_EQ(c.score, 3);
    // The finisher: no finish.
    c.mogg_phase = GameController::MoggPhase::sound;
    c._finish_game();
    EXPECT_FALSE(c.game_over);
    c.mogg_phase = GameController::MoggPhase::idle;
    // After the round: no pause.
    c._finish_game();
    c._set_game_paused(true);
    EXPECT_FALSE(c.game_paused);
    EXPECT_FALSE(g.app->tree().paused());
}

TEST(Round, PausingStopsTheTickButNotTheInterface) {
    RoundGame g;
    GameController& c = g.c;
    g.start_at(10);
    c._register_aura_miss(0);
    c.pointer_id = -1;
    c._set_game_paused(true);
    EXPECT_TRUE(c.game_paused);
    EXPECT_TRUE(g.app->tree().paused());
    EXPECT_EQ(c.pointer_id, -2) << "the collar is let go";
    g.ticks(120);
    EXPECT_EQ(c.aura_pending_loss, 1) << "the wait does not run while paused";
    // Pausing is never refused on the way out.
    c._set_game_paused(false);
    EXPECT_FALSE(g.app->tree().paused());
    g.ticks(30);
    EXPECT_EQ(c.aura_lost, 1);
}

// The finisher's sound ending or a scripted run can end a round while the game is paused: the result
// screen still counts up and its buttons still answer.
TEST(Round, ARoundEndedWhilePausedShowsALiveResultScreen) {
    for (bool won : {false, true}) {
        RoundGame g;
        GameController& c = g.c;
        g.start_at(10);
        c._set_game_paused(true);
        if (won) c._end_round(true);
        else c._finish_game();
        EXPECT_FALSE(c.game_paused) << won;
        EXPECT_FALSE(g.app->tree().paused());
        g.frames(1.5);
        EXPECT_EQ(c.earned_label->text(), "+15") << won;
        const Rect2 r = c.restart_button->global_rect();
        const glm::dvec2 middle(r.position.x + r.size.x / 2, r.position.y + r.size.y / 2);
        g.mouse(middle, true);
        g.mouse(middle, false);
        EXPECT_FALSE(c.game_over) << "the restart button answers a click";
    }
}

TEST(Round, TheResultColumnSitsInThePhonesSafeArea) {
    AppOptions phone;
    phone.platform = "android";
    RoundGame g(phone);
    GameController& c = g.c;
    // A 400 x 800 screen is a view of 540 x 1080 units: its 40 px bars are 54 units.
    g.app->set_test_window_size(400, 800);
    g.app->set_test_safe_area({0, 40, 400, 720});
    c._layout_viewport();
    EXPECT_FLOAT_EQ(c.result_center->offset(Side::Left), 16.0f);
    EXPECT_FLOAT_EQ(c.result_center->offset(Side::Top), 66.0f);
    EXPECT_FLOAT_EQ(c.result_center->offset(Side::Right), -16.0f);
    EXPECT_FLOAT_EQ(c.result_center->offset(Side::Bottom), -66.0f);
    EXPECT_EQ(c.restart_button->custom_minimum_size().x, 490.0f);
}

// ---- the progress file around the round --------------------------------------------------------

TEST(RoundSaves, TheBankIsOnDiskTheMomentAGrenadeIsCaughtOnEveryLayout) {
    for (bool phone : {false, true}) {
        AppOptions options;
        if (phone) options.user_args = {"--test-android-layout"};
        RoundGame g(options);
        g.start_at(10);
        g.catch_item(GRENADE_KIND);
        EXPECT_EQ(g.c.total_points, 15);
        EXPECT_EQ(g.bank_on_disk(), 15) << (phone ? "phone" : "desktop");
        EXPECT_EQ(load_progress(g.c.save_path).counts.at("grenade"), 1);
    }
}

TEST(RoundSaves, CatchesOnThePhoneGoToTheWorkerAndShutdownFlushesThem) {
    AppOptions options;
    options.user_args = {"--test-android-layout"};
    std::string path;
    {
        RoundGame g(options);
        path = g.c.save_path;
        g.start_at(0);
        for (int kind : {4, 5, 6}) g.catch_item(kind);
        EXPECT_EQ(g.c.catch_totals.at("cola"), 3);
        // Whatever is still waiting when the controller goes is written then.
        g.app.reset();
        EXPECT_EQ(load_progress(path).counts.at("cola"), 3);
    }
}

TEST(RoundSaves, AFailedSaveShowsItsLineOnTheResultScreenUntilASaveSucceeds) {
    RoundGame g;
    GameController& c = g.c;
    // A save path whose folder is a plain file cannot be written, whoever runs the test.
    const std::string blocker = g.folder.file("not_a_folder");
    std::ofstream(blocker) << "x";
    const std::string good = c.save_path;
    c.save_path = c.saves.save_path = blocker + "/progress.json";
    g.start_at(10);
    c._finish_game();
    EXPECT_TRUE(c.save_pending());
    EXPECT_TRUE(shown(c.save_status));
    EXPECT_EQ(c.save_status->text(), "Не удалось сохранить ауру. Попробуем ещё раз.");
    // The next save that succeeds hides the line.
    c.save_path = c.saves.save_path = good;
    c._save_progress();
    EXPECT_FALSE(c.save_pending());
    EXPECT_FALSE(shown(c.save_status));
    EXPECT_EQ(c.save_status->text(), "");
    EXPECT_EQ(g.bank_on_disk(), 15);
}

TEST(RoundSaves, AFailedSaveIsRetriedByTheFrameStepTwoSecondsLater) {
    AppOptions options;
    options.user_args = {"--test-android-layout"};
    RoundGame g(options);
    GameController& c = g.c;
    const std::string blocker = g.folder.file("blocker");
    std::ofstream(blocker) << "x";
    const std::string bad = blocker + "/progress.json";
    c.save_path = c.saves.save_path = bad;
    g.start_at(10);
    c._finish_game();
    ASSERT_TRUE(c.save_pending());
    // The fault goes away; the folder itself is made by the retry.
    std::filesystem::remove(blocker);
    g.app->fake_clock().advance(1999);
    g.frames(0.05);
    EXPECT_TRUE(c.save_pending()) << "not before 2000 ms";
    g.app->fake_clock().advance(1);
    EXPECT_TRUE(g.frames_until([&] { return !c.save_pending(); }, 3)) << "retried on the frames at 2000 ms";
    EXPECT_FALSE(shown(c.save_status));
    EXPECT_EQ(load_total(bad), 15);
}

// The game pause stops the frame step too: a save waiting for its retry stays queued while paused and
// goes out on the first frames after the pause ends.
TEST(RoundSaves, PausingStopsTheFrameStepsRetry) {
    RoundGame g;
    GameController& c = g.c;
    const std::string blocker = g.folder.file("blocker");
    std::ofstream(blocker) << "x";
    c.save_path = c.saves.save_path = blocker + "/progress.json";
    g.start_at(0);
    g.catch_item(7);  // the save goes to the worker, and fails there
    ASSERT_TRUE(c.save_pending());
    ASSERT_TRUE(g.frames_until([&] { return c.saves.failure_shown(); }, 3));
    std::filesystem::remove(blocker);
    c._set_game_paused(true);
    g.app->fake_clock().advance(5000);
    g.frames_until([] { return false; }, 20);
    EXPECT_TRUE(c.save_pending()) << "no retry while paused";
    EXPECT_FALSE(std::filesystem::exists(c.save_path));
    c._set_game_paused(false);
    EXPECT_TRUE(g.frames_until([&] { return !c.save_pending(); }, 3)) << "retried on the first frames after the pause";
    EXPECT_EQ(load_progress(c.save_path).counts.at("paper"), 1);
}

TEST(RoundSaves, APendingSaveIsWrittenAtOnceWhenTheAppGoesAwayOrTheWindowCloses) {
    for (AppNotification going : {AppNotification::Paused, AppNotification::CloseRequested}) {
        RoundGame g;
        GameController& c = g.c;
        const std::string good = c.save_path;
        const std::string blocker = g.folder.file("blocker");
        std::ofstream(blocker) << "x";
        c.save_path = c.saves.save_path = blocker + "/progress.json";
        g.start_at(0);
        g.catch_item(7);
        ASSERT_TRUE(c.save_pending());
        c.save_path = c.saves.save_path = good;
        g.app->inject_notification(going);
        EXPECT_FALSE(c.save_pending());
        EXPECT_EQ(load_progress(good).counts.at("paper"), 1);
    }
}

// A lifetime counter at the very top of its range stays there; saving goes on.
TEST(RoundSaves, ACounterAtTheTopOfItsRangeStopsThere) {
    RoundGame g;
    g.start_at(0);
    g.c.catch_totals["paper"] = std::numeric_limits<std::int64_t>::max();
    g.catch_item(7);
    g.catch_item(7);
    EXPECT_EQ(g.c.catch_totals.at("paper"), std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(g.frames_until([&] { return !g.c.save_pending(); }, 3));  // the catches' save, on the worker
    EXPECT_EQ(load_progress(g.c.save_path).counts.at("paper"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(g.c.score, 2);
}

TEST(RoundSaves, WithNowhereToKeepTheProgressNothingLandsInTheWorkingFolder) {
    test::Game g;  // no progress path chosen
    std::filesystem::remove(".tmp");
    g.game->_save_progress();
    EXPECT_TRUE(g.game->save_pending());
    EXPECT_FALSE(std::filesystem::exists(".tmp"));
}

TEST(RoundSaves, StartUpLoadsTheBankAndCounters) {
    RoundGame g;
    StatCounts counts = empty_counts();
    counts["coin"] = 4;
    ASSERT_TRUE(save_progress(g.c.save_path, -20, counts));
    g.c._load_progress();
    EXPECT_EQ(g.c.total_points, -20);
    EXPECT_EQ(g.c.catch_totals, counts);
}

}  // namespace
}  // namespace mervak
