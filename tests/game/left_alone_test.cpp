// A round the player walks away from: the window losing focus (or the phone sending the game to the
// background) pauses a running round as the pause button would, and only the player resumes it; the
// window closed mid-round banks the round exactly once, as finishing it would.
#include "engine/media/sound_player.h"
#include "game/scripted_run.h"
#include "tests/game/round_fixture.h"
#include "ui/hud_icon_button.h"

#include <gtest/gtest.h>

#include <functional>
#include <fstream>

namespace mervak::test {
namespace {

using Phase = GameController::MoggPhase;

// The round's screens with the HUD (its pause and finish buttons) and the finisher's sound and bar.
struct AwayGame : FinisherGame {
    // One item falling from the top, in the middle of the stream.
    void drop_one() { c._spawn_item(7, 0.0, 4.0); }
    double first_item_height() const { return c.active_items.at(0)->node->position().y; }
    bool paused() const { return c.game_paused && app->tree().paused(); }
    // A bank already on the disk, as a player who has played before has one.
    void bank(std::int64_t total) {
        c.total_points = total;
        c._save_progress();
    }
};

const AppNotification going_away[] = {AppNotification::FocusLost, AppNotification::Paused};

// The case of the measured fault: five minutes away from a running stream cost 122 aura. Now
// nothing falls, nothing is missed and the aura stands still until the pause button is pressed.
TEST(LeftAlone, ARoundLeftAloneWaitsForThePlayerUntilThePauseButton) {
    for (AppNotification away : going_away) {
        SCOPED_TRACE(away == AppNotification::FocusLost ? "focus lost" : "sent to the background");
        AwayGame g;
        GameController& c = g.c;
        c._start_game();  // the stream's first item falls
        g.ticks(30);
        const std::int64_t aura = c._current_aura();
        const double height = g.first_item_height();
        g.app->inject_notification(away);
        EXPECT_TRUE(g.paused());
        EXPECT_TRUE(c.pause_button->active()) << "the pause button shows the paused look";
        EXPECT_TRUE(c.finish_button->disabled());
        for (int i = 0; i < 5 * 60 * 60; ++i) g.app->advance(1.0 / 60.0);
        EXPECT_EQ(g.first_item_height(), height) << "nothing fell";
        EXPECT_EQ(c.missed_count, 0);
        EXPECT_EQ(c._current_aura(), aura);

        // Coming back is not resuming: the player does that, with the button.
        g.app->inject_notification(away == AppNotification::FocusLost ? AppNotification::FocusRegained
                                                                      : AppNotification::Resumed);
        EXPECT_TRUE(g.paused());
        g.press(*c.pause_button);
        EXPECT_FALSE(g.paused());
        EXPECT_FALSE(c.finish_button->disabled());
        g.ticks(2);
        EXPECT_LT(g.first_item_height(), height) << "the stream goes on";
    }
}

// A burning fuse is a running round too (the pause button works there): it waits with the warning up
// instead of going off with nobody watching.
TEST(LeftAlone, ABurningFuseWaitsWithTheRound) {
    AwayGame g;
    GameController& c = g.c;
    g.start_at(10);
    c._start_grenade_fuse();
    g.ticks(60);
    const double left = c.fuse_remaining;
    ASSERT_NEAR(left, 3.0, 1e-9);
    g.app->inject_notification(AppNotification::FocusLost);
    EXPECT_TRUE(g.paused());
    g.ticks(600);
    EXPECT_EQ(c.fuse_remaining, left);
    EXPECT_FALSE(c.game_over);
    g.press(*c.pause_button);
    g.ticks(60);
    EXPECT_NEAR(c.fuse_remaining, 2.0, 1e-9);
}

// Where nothing is running, or the round ends by itself at no cost, losing focus pauses nothing; a
// round the player paused stays paused when focus comes back.
TEST(LeftAlone, TheMenuTheResultScreenTheFinisherAndAScriptedRunAreNotPaused) {
    struct Case {
        const char* what;
        std::function<void(AwayGame&)> enter;
        std::function<void(AwayGame&)> then_check;
    };
    const Case cases[] = {
        {"in the menu", [](AwayGame&) {},
         [](AwayGame& g) { EXPECT_TRUE(g.c.in_menu); }},
        {"on the result screen",
         [](AwayGame& g) {
             g.start_at(10);
             g.c._finish_game();
         },
         [](AwayGame& g) {
             g.frames(1.0);
             EXPECT_EQ(g.c.earned_label->text(), "+15") << "the count-up runs on";
         }},
        {"while the finisher slows",
         [](AwayGame& g) {
             g.start_at(140);  // 140 catches make well over 200 aura
             g.c._begin_mogg();
         },
         [](AwayGame& g) {
             g.ticks(48);
             EXPECT_EQ(g.c.mogg_phase, Phase::sound) << "the finisher goes on";
         }},
        {"while the finisher's sound plays",
         [](AwayGame& g) {
             g.start_at(140);
             g.c._begin_mogg();
             g.ticks(48);
         },
         [](AwayGame& g) {
             EXPECT_EQ(g.c.mogg_phase, Phase::sound);
             EXPECT_TRUE(g.c.mogg_audio->playing());
         }},
        {"during a scripted run",
         [](AwayGame& g) {
             g.c.scripted_run = std::make_unique<ScriptedRun>(*g.app);
             g.start_at(0);
             g.drop_one();
         },
         [](AwayGame& g) {
             const double height = g.first_item_height();
             g.ticks(2);
             EXPECT_LT(g.first_item_height(), height);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (AppNotification away : going_away) {
            AwayGame g;
            k.enter(g);
            g.app->inject_notification(away);
            EXPECT_FALSE(g.c.game_paused);
            EXPECT_FALSE(g.app->tree().paused());
            k.then_check(g);
        }
    }

    AwayGame g;
    g.start_at(0);
    g.press(*g.c.pause_button);
    ASSERT_TRUE(g.paused());
    g.app->inject_notification(AppNotification::FocusLost);
    g.app->inject_notification(AppNotification::FocusRegained);
    EXPECT_TRUE(g.paused()) << "a round the player paused stays paused";
}

// Closing the window banks the round as "Завершить игру" would, once, in whatever state it is: the
// bank on the disk and the catch counters beside it then tell the same story.
TEST(LeftAlone, ClosingTheWindowBanksTheRoundOnceInEveryState) {
    struct Case {
        const char* what;
        std::function<void(AwayGame&)> enter;
        std::int64_t award;  // what the close adds to the bank of 100 (with what was banked before)
    };
    // Ten papers make score 10 and aura 15; a miss still pending costs 1 more.
    auto ten_papers = [](AwayGame& g) {
        g.start_at(0);
        for (int i = 0; i < 10; ++i) g.catch_item(7);
    };
    const Case cases[] = {
        {"in the menu", [](AwayGame&) {}, 0},
        {"playing", ten_papers, 15},
        {"playing with a miss still pending",
         [ten_papers](AwayGame& g) {
             ten_papers(g);
             g.c._register_aura_miss(7);
         },
         14},
        {"paused",
         [ten_papers](AwayGame& g) {
             ten_papers(g);
             g.press(*g.c.pause_button);
         },
         15},
        {"paused by losing focus",
         [ten_papers](AwayGame& g) {
             ten_papers(g);
             g.app->inject_notification(AppNotification::FocusLost);
         },
         15},
        {"after a grenade banked the award",
         [ten_papers](AwayGame& g) {
             ten_papers(g);
             g.catch_item(GRENADE_KIND);
             g.catch_item(7);  // scores, but the award stays frozen
         },
         15},
        {"during the finisher",
         [](AwayGame& g) {
             g.start_at(140);
             g.c._begin_mogg();
             g.ticks(10);
         },
         -1},  // the aura the finisher would have ended with
        {"on the result screen",
         [ten_papers](AwayGame& g) {
             ten_papers(g);
             g.c._finish_game();
         },
         15},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        AwayGame g;
        GameController& c = g.c;
        g.bank(100);
        k.enter(g);
        const std::int64_t award = k.award >= 0 ? k.award : c._current_aura();
        g.app->inject_notification(AppNotification::CloseRequested);
        EXPECT_TRUE(g.app->quit_requested());
        EXPECT_EQ(c.total_points, 100 + award);
        EXPECT_EQ(g.bank_on_disk(), 100 + award) << "written before the close returns";
        EXPECT_EQ(load_progress(c.save_path).counts, c.catch_totals) << "the counters agree with it";

        // Nothing banks it again: a second close, or the round's end arriving late.
        g.app->inject_notification(AppNotification::CloseRequested);
        c._finish_game();
        c._end_round(true);
        EXPECT_EQ(c.total_points, 100 + award);
        EXPECT_EQ(g.bank_on_disk(), 100 + award);
    }
}

}  // namespace
}  // namespace mervak::test
