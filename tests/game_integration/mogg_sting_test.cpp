// The finisher on the packaged character and sting, headless: it lasts exactly as long as the sting
// plays, since the sting's end is what ends the round.
#include "engine/media/sound_player.h"
#include "engine/platform/app.h"
#include "engine/ui/label.h"
#include "game/main.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace mervak {
namespace {

TEST(MoggSting, TheFinisherLastsAsLongAsTheStingPlays) {
    char pattern[] = "/tmp/mervak_sting_test_XXXXXX";
    const char* folder = mkdtemp(pattern);
    ASSERT_TRUE(folder);
    setenv("XDG_DATA_HOME", folder, 1);
    {
        auto app = App::create_for_tests();
        auto* game = app->tree().root().add_child(std::make_unique<GameController>(*app));
        app->set_delegate(game);
        ASSERT_TRUE(game->start_up()) << game->startup_error;
        GameController& c = *game;
        const double sting = c.mogg_audio->length();
        EXPECT_GE(sting, 2.0);
        EXPECT_LE(sting, 4.0);
        c._start_game();
        c._clear_items();
        c.score = 57;
        c._begin_mogg();
        for (int i = 0; i < 48; ++i) app->step_tick(1.0 / 60.0);
        ASSERT_EQ(c.mogg_phase, GameController::MoggPhase::sound);
        // Frames as the loop runs them, on the wall clock, until the round is over.
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        double lasted = 0.0;
        while (!c.game_over && lasted < sting + 5.0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            app->step_frame(1.0 / 60.0);
            lasted = std::chrono::duration<double>(Clock::now() - start).count();
        }
        ASSERT_TRUE(c.game_over);
        std::printf("the sting lasts %.3f s; the finisher's sound phase lasted %.3f s\n", sting, lasted);
        EXPECT_NEAR(lasted, sting, 0.25);
        EXPECT_EQ(c.result_title->text(), "Победа!");
        EXPECT_EQ(c.total_points, 203);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace mervak
