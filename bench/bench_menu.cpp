// Frames of the main menu in a real window (the offscreen driver unless SDL_VIDEODRIVER or DISPLAY
// says otherwise) on the real assets: the menu alone, a dialog fully open over its blurred copy, the
// same dialog with the backdrop left out (what the blur costs is the difference), and the frame that
// draws the seven statistics previews. Each frame is finished on the GPU before the clock stops. The
// CPU column is the whole process's, so on Mesa's software renderer it is the drawing work itself,
// summed over its threads, and far steadier than the wall clock on a busy machine.
#include "engine/platform/app.h"
#include "engine/scene/offscreen_view.h"
#include "engine/ui/shader_rect.h"
#include "game/main.h"
#include "ui/menu_dialog.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Menu {
    std::unique_ptr<mervak::App> app;
    mervak::GameController* game = nullptr;

    Menu() {
        setenv("XDG_DATA_HOME", "/dev/shm/mervak_bench", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        app = mervak::App::create({}, error);
        if (!app || !app->has_gl()) {
            std::fprintf(stderr, "no window: %s\n", error.c_str());
            app.reset();
            return;
        }
        game = app->tree().root().add_child(std::make_unique<mervak::GameController>(*app));
        app->set_delegate(game);
        if (!game->start_up()) {
            std::fprintf(stderr, "start-up failed: %s\n", game->startup_error.c_str());
            app.reset();
            return;
        }
        frames(10);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void frame() {
        app->step_frame(mervak::App::TICK_SECONDS);
        glFinish();
    }
};

void run_frames(benchmark::State& state, Menu& menu) {
    for (auto _ : state) menu.frame();
}

void BM_MenuFrame(benchmark::State& state) {
    Menu menu;
    if (!menu.app) return state.SkipWithError("no window");
    run_frames(state, menu);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

// 0: the level dialog as the player sees it; 1: the same without its backdrop.
void BM_LevelDialogFrame(benchmark::State& state) {
    Menu menu;
    if (!menu.app) return state.SkipWithError("no window");
    menu.game->_open_level();
    menu.frames(60);
    if (state.range(0) == 1) menu.game->level_dialog->backdrop()->set_visible(false);
    run_frames(state, menu);
}
BENCHMARK(BM_LevelDialogFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

void BM_StatisticsDialogFrame(benchmark::State& state) {
    Menu menu;
    if (!menu.app) return state.SkipWithError("no window");
    menu.game->_open_statistics();
    menu.frames(60);
    run_frames(state, menu);
}
BENCHMARK(BM_StatisticsDialogFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

// The frame after the previews were asked for: all seven drawn into their pictures, then the menu.
void BM_FrameWithPreviews(benchmark::State& state) {
    Menu menu;
    if (!menu.app) return state.SkipWithError("no window");
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& view : menu.game->stats_previews) view->render_once();
        state.ResumeTiming();
        menu.frame();
    }
}
BENCHMARK(BM_FrameWithPreviews)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
