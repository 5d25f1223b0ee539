// A scripted run's waits count the game's own time: what frames moved the game on, not the wall
// clock after a slow frame was drawn.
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

}  // namespace
}  // namespace mervak
