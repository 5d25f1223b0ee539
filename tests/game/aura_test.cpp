// The round's aura: catches weighted by the speed, misses taken half a second late, the readout's
// value and loss tag, and the award banked exactly once.
#include "tests/game/round_fixture.h"

#include <limits>

namespace mervak {
namespace {

using test::RoundGame;
using Display = GameController::AuraDisplay;

// The table fits a speed of 1 + 0.045 x score. The aura is score x speed rounded, and a miss costs
// the speed alone rounded. At 12 the speed is 1.54, so the aura is 18.48, giving 18, and a miss
// costs 2. At 11 it is 1.495 and a miss still costs 1.
TEST(Aura, CatchesAreWeightedByTheSpeedAndMissesByItsRounding) {
    struct Case {
        std::int64_t score, aura, penalty;
    };
    // Halves round away from zero: 10 x 1.45 = 14.5 gives 15; 57 catches are the fewest that reach 200.
    const Case cases[] = {{0, 0, 1},    {4, 5, 1},    {10, 15, 1},  {11, 16, 1},   {12, 18, 2},  {33, 82, 2},
                          {34, 86, 3},  {55, 191, 3}, {56, 197, 4}, {57, 203, 4},  {77, 344, 4}, {78, 352, 5},
                          {99, 540, 5}, {100, 550, 6}};
    for (const Case& k : cases) {
        // A new game for each score, so that no pending loss carries over into the next case.
        RoundGame g;
        g.start_at(k.score);
        EXPECT_EQ(g.c._current_aura(), k.aura) << "score " << k.score;
        g.c._register_aura_miss(0);
        EXPECT_EQ(g.c.aura_pending_loss, k.penalty) << "score " << k.score;
        EXPECT_EQ(g.c._current_aura(), k.aura - k.penalty) << "the aura counts the pending loss at once";
    }
}

TEST(Aura, APendingLossIsTakenOnTheThirtiethTickAfterTheMiss) {
    RoundGame g;
    g.start_at(10);
    g.c._register_aura_miss(1);
    // _current_aura would already be 14 here; the readout adds the pending point back and shows it
    // as the tag instead.
    EXPECT_EQ(g.c._aura_display(), (Display{15, 1, false})) << "the value still holds what is about to go";
    // 18 ticks are 0.3 s, so the half second is 30 ticks; stopping at 29 pins the last tick on
    // which the loss still waits.
    g.ticks(29);
    EXPECT_EQ(g.c.aura_pending_loss, 1);
    EXPECT_EQ(g.c.aura_lost, 0);
    g.ticks(1);
    EXPECT_EQ(g.c.aura_pending_loss, 0);
    EXPECT_EQ(g.c.aura_lost, 1);
    EXPECT_EQ(g.c._aura_display(), (Display{14, 1, false})) << "the streak's tag stays";
    // A real catch: score 11 gives round(16.445) - 1 = 15, and the streak is over.
    g.catch_item(2);
    EXPECT_EQ(g.c.score, 11);
    EXPECT_EQ(g.c._aura_display(), (Display{15, 0, false}));
}

TEST(Aura, EveryMissRestartsTheWaitAndABurstIsTakenTogether) {
    RoundGame g;
    g.start_at(0);
    g.c._register_aura_miss(0);
    g.ticks(18);  // 0.3 s
    g.c._register_aura_miss(7);
    // This is tick 47 after the first miss, past its own 30, but only tick 29 after the second,
    // which restarted the wait for both points.
    g.ticks(29);
    EXPECT_EQ(g.c.aura_pending_loss, 2) << "0.5 s after the first, not after the second";
    g.ticks(1);
    EXPECT_EQ(g.c.aura_pending_loss, 0);
    EXPECT_EQ(g.c.aura_lost, 2);
}

TEST(Aura, BelowZeroTheReadoutShowsTheFullLossAtOnceWithoutATag) {
    RoundGame g;
    g.start_at(0);
    g.c._register_aura_miss(0);
    EXPECT_EQ(g.c._current_aura(), -1);
    // Adding the pending point back would show 0 with a tag of 1; below zero the readout gives the
    // net value and drops the tag.
    EXPECT_EQ(g.c._aura_display(), (Display{-1, 0, false}));
}

TEST(Aura, ACatchDuringTheWaitLeavesThePendingLossAsTheTag) {
    RoundGame g;
    g.start_at(3);
    g.c._register_aura_miss(0);
    g.c._register_aura_miss(0);
    // The catch takes the score from 3 to 4, and 4 x 1.18 = 4.72 rounds to 5. With the streak at
    // 0, the tag of 2 can only come from the pending loss.
    g.catch_item(0);  // the streak is cleared, the two points still wait
    EXPECT_EQ(g.c.aura_miss_streak_loss, 0);
    EXPECT_EQ(g.c._aura_display(), (Display{5, 2, false}));
}

TEST(Aura, MissesCostNothingOutsideAnOpenRound) {
    struct Case {
        const char* what;
        void (*set)(GameController&);
        int kind;
    };
    const Case cases[] = {
        {"a grenade", [](GameController&) {}, GRENADE_KIND},
        {"in the menu", [](GameController& c) { c.in_menu = true; }, 0},
        {"after game over", [](GameController& c) { c.game_over = true; }, 0},
        {"after crediting", [](GameController& c) { c.round_credited = true; }, 0},
        {"during the finisher", [](GameController& c) { c.mogg_phase = GameController::MoggPhase::slowing; }, 0},
    };
    for (const Case& k : cases) {
        RoundGame g;
        g.start_at(10);
        // Applied after start_at, so that this one change is what sets the case apart from an open
        // round. The grenade case changes nothing and differs by its kind alone.
        k.set(g.c);
        g.c._register_aura_miss(k.kind);
        EXPECT_EQ(g.c.aura_pending_loss, 0) << k.what;
        EXPECT_EQ(g.c.aura_miss_streak_loss, 0) << k.what;
    }
}

TEST(Aura, TheFinisherIsOfferedFrom200AuraInAnOpenRoundOnly) {
    RoundGame g;
    g.start_at(56);
    EXPECT_FALSE(g.c._aura_display().mogg_available) << "197";
    g.c.score = 57;
    EXPECT_TRUE(g.c._aura_display().mogg_available) << "203";
    g.c.mogg_phase = GameController::MoggPhase::sound;
    EXPECT_FALSE(g.c._aura_display().mogg_available);
    // Back to idle first, so that game_over alone has to withhold the offer below.
    g.c.mogg_phase = GameController::MoggPhase::idle;
    g.c.game_over = true;
    EXPECT_FALSE(g.c._aura_display().mogg_available);
}

TEST(Aura, CreditingBanksTheAwardOnceAndSavesItAtOnce) {
    RoundGame g;
    g.c.total_points = 100;
    g.start_at(0);
    g.c._register_aura_miss(0);
    g.c._register_aura_miss(0);
    g.c._register_aura_miss(0);
    // No tick has run since the misses, so all three points, 1 each at score 0, are still pending
    // when the round ends.
    g.c._finish_game();
    EXPECT_EQ(g.c.round_points, -3) << "the pending loss is taken before the award is frozen";
    EXPECT_EQ(g.c.total_points, 97) << "a negative award lowers the bank";
    EXPECT_EQ(g.bank_on_disk(), 97);
    // Both ways into crediting are tried again; a second award would leave 94.
    g.c._credit_round();
    g.c._finish_game();
    EXPECT_EQ(g.c.total_points, 97);
    EXPECT_EQ(g.c._current_aura(), -3) << "a credited round shows its award";
}

TEST(Aura, ABankAtTheEdgeOfTheRangeStopsThereInsteadOfWrapping) {
    for (std::int64_t award : {15, -15}) {
        RoundGame g;
        // Three short of the limit, so an award of 15 would overshoot by 12, and signed overflow
        // is undefined behaviour in C++.
        const std::int64_t edge = award > 0 ? std::numeric_limits<std::int64_t>::max() - 3
                                            : std::numeric_limits<std::int64_t>::min() + 3;
        g.c.total_points = edge;
        g.start_at(0);
        // Score 0 earns nothing, so the award is set by hand and credited directly.
        g.c.round_points = award;
        g.c._credit_round();
        EXPECT_EQ(g.c.total_points, award > 0 ? std::numeric_limits<std::int64_t>::max()
                                              : std::numeric_limits<std::int64_t>::min());
    }
}

}  // namespace
}  // namespace mervak
