// A scripted run's waits count the game's own time: what frames moved the game on, not the wall
// clock after a slow frame was drawn; and a failed check ends the run there, saying so, with status 1.
#include "engine/platform/app.h"
#include "game/scripted_run.h"

#include <gtest/gtest.h>

namespace mervak {
namespace {

// Every frame takes `ms` of the clock after it begins, as a slow drawing would.
struct SlowFrames : AppDelegate {
    App* app = nullptr;
    std::int64_t ms = 0;
    void on_frame(double) override { app->fake_clock().advance(ms); }
};

TEST(ScriptedRunWait, EndsOnlyWhenFramesHaveMovedTheGameThatFar) {
    for (const std::int64_t frame_ms : {16, 150, 290}) {
        auto app = App::create_for_tests();
        SlowFrames slow;
        slow.app = app.get();
        app->set_delegate(&slow);
        ScriptedRun run(*app);
        double moved = 0.0;  // the game's time from the frame the wait began in
        bool done = false;
        run.after_frame().wait(0.3).then([&] { done = true; });
        run.start();
        app->step_frame(0.0);  // the wait begins after this frame, a quick one
        slow.ms = frame_ms;
        std::int64_t last = app->ticks_msec();
        for (int frame = 0; frame < 40 && !done; ++frame) {
            const std::int64_t now = app->ticks_msec();
            const double delta = static_cast<double>(now - last) / 1000.0;
            last = now;
            moved += delta;
            app->step_frame(delta);
        }
        ASSERT_TRUE(done) << frame_ms << " ms frames";
        EXPECT_GE(moved, 0.3 - 1e-9) << frame_ms << " ms frames";
        EXPECT_LT(moved, 0.3 + frame_ms / 1000.0 + 1e-9) << "and no more than a frame longer";
    }
}

// The first failed check prints its message and quits with 1; nothing after it runs, not even a step
// waiting for a frame or a later check's own message.
TEST(ScriptedRunFailure, TheFirstFailedCheckSaysSoQuitsWithOneAndStopsTheRun) {
    auto app = App::create_for_tests();
    ScriptedRun run(*app);
    bool later_step_ran = false;
    run.then([&] { EXPECT_TRUE(run.check(true, "Holds")); })
        .then([&] { EXPECT_FALSE(run.check(false, "Menu precedes game")); })
        .then([&] { run.check(false, "Never reached"); })
        .after_frame([&] { later_step_ran = true; });
    run.start();
    for (int frame = 0; frame < 3; ++frame) app->step_frame(0.016);
    EXPECT_TRUE(run.failed());
    EXPECT_FALSE(later_step_ran);
    EXPECT_TRUE(app->quit_requested());
    EXPECT_EQ(app->exit_code(), 1);
    EXPECT_EQ(app->printed_lines(), std::vector<std::string>{"CHECK_FAILED: Menu precedes game"});
}

}  // namespace
}  // namespace mervak
