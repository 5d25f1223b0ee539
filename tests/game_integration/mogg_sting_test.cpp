// The finisher on the packaged character and sting, headless: it lasts exactly as long as the sting
// plays, since the sting's end is what ends the round.
#include "engine/media/sound_player.h"
#include "engine/ui/label.h"
#include "tests/game_integration/game_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace mervak {
namespace {

using MoggSting = GameFixture;

TEST_F(MoggSting, TheFinisherLastsAsLongAsTheStingPlays) {
    start_headless();
    ASSERT_TRUE(ready());
    GameController& c = *game_;
    const double sting = c.mogg_audio->length();
    EXPECT_GE(sting, 2.0);
    EXPECT_LE(sting, 4.0);
    c._start_game();
    c._clear_items();
    c.score = 57;
    c._begin_mogg();
    ticks(48);
    ASSERT_EQ(c.mogg_phase, GameController::MoggPhase::sound);
    // Frames as the loop runs them, on the wall clock, until the round is over.
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    double lasted = 0.0;
    while (!c.game_over && lasted < sting + 5.0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        app_->step_frame(1.0 / 60.0);
        lasted = std::chrono::duration<double>(Clock::now() - began).count();
    }
    ASSERT_TRUE(c.game_over);
    std::printf("the sting lasts %.3f s; the finisher's sound phase lasted %.3f s\n", sting, lasted);
    EXPECT_NEAR(lasted, sting, 0.25);
    EXPECT_EQ(c.result_title->text(), "Победа!");
    EXPECT_EQ(c.total_points, 203);
}

}  // namespace
}  // namespace mervak
