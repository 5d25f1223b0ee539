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
    // Frames as the loop runs them, on the wall clock, until the round is over. The sting plays on
    // the sound card's clock, which a busy machine can only slow down: the round ends no sooner than
    // the sting has played, and on the first frames after it has gone quiet, however late that is.
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    double lasted = 0.0;
    int quiet_frames = 0;  // frames drawn with the sting over and the round still on
    while (!c.game_over && lasted < sting + 20.0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        const bool quiet = !c.mogg_audio->playing();
        app_->step_frame(1.0 / 60.0);
        lasted = std::chrono::duration<double>(Clock::now() - began).count();
        quiet_frames += quiet && !c.game_over;
    }
    ASSERT_TRUE(c.game_over);
    std::printf("the sting lasts %.3f s; the finisher's sound phase lasted %.3f s\n", sting, lasted);
    EXPECT_GE(lasted, sting - 0.05) << "not before the sting has played";
    EXPECT_EQ(quiet_frames, 0) << "the frame that finds the sting over ends the round";
    EXPECT_EQ(c.result_title->text(), "Победа!");
    EXPECT_EQ(c.total_points, 203);
}

}  // namespace
}  // namespace mervak
