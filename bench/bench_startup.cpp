// Start-up on the real assets: the whole sequence headless (character, collar data, cloth cache,
// fonts, sounds, video, screens, litter, lanes), its heavier parts alone, and, with a display, the
// window and its GL context through to the first frame drawn. Every run loads from the files again:
// the model cache is emptied between runs.
#include "engine/platform/app.h"
#include "engine/platform/data_paths.h"
#include "engine/scene/model.h"
#include "engine/ui/font.h"
#include "engine/ui/theme.h"
#include "game/main.h"
#include "game/vest_guard_cache.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Started {
    std::unique_ptr<mervak::App> app;
    mervak::GameController* game = nullptr;
    bool ok = false;

    explicit Started(std::unique_ptr<mervak::App> owner) : app(std::move(owner)) {
        game = app->tree().root().add_child(std::make_unique<mervak::GameController>(*app));
        app->set_delegate(game);
        ok = game->start_up();
        if (!ok) std::fprintf(stderr, "start-up failed: %s\n", game->startup_error.c_str());
    }
};

void quiet_environment() {
    // Progress goes to a scratch folder, never the player's; sound to the silent driver.
    setenv("XDG_DATA_HOME", "/dev/shm/mervak_bench", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

void BM_StartUpHeadless(benchmark::State& state) {
    quiet_environment();
    for (auto _ : state) {
        state.PauseTiming();
        mervak::clear_model_cache();
        state.ResumeTiming();
        auto started = std::make_unique<Started>(mervak::App::create_for_tests());
        if (!started->ok) {
            state.SkipWithError("start-up failed");
            return;
        }
        benchmark::DoNotOptimize(started->game->reachable_lanes.data());
        state.PauseTiming();
        started.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpHeadless)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

// The same, through the teardown of the scene too (the progress is written then).
void BM_StartUpAndTeardownHeadless(benchmark::State& state) {
    quiet_environment();
    for (auto _ : state) {
        mervak::clear_model_cache();
        Started started(mervak::App::create_for_tests());
        if (!started.ok) {
            state.SkipWithError("start-up failed");
            return;
        }
    }
}
BENCHMARK(BM_StartUpAndTeardownHeadless)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_LoadVestGuardCache(benchmark::State& state) {
    const std::string path = mervak::data_path("assets/vest_guard_cache.bin");
    for (auto _ : state) {
        std::string error;
        auto cache = mervak::load_vest_guard_cache(path, error);
        if (!cache) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(cache->points.data());
    }
}
BENCHMARK(BM_LoadVestGuardCache)->Unit(benchmark::kMillisecond);

void BM_LoadInterfaceFonts(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        auto signs = mervak::Font::load(mervak::data_path("assets/fonts/NotoSansMath-Regular.ttf"), error);
        auto regular = mervak::load_interface_font(mervak::data_path("assets/fonts/NotoSans-Regular.ttf"), signs, error);
        auto bold = mervak::load_interface_font(mervak::data_path("assets/fonts/NotoSans-Bold.ttf"), signs, error);
        if (!regular || !bold) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(bold.get());
    }
}
BENCHMARK(BM_LoadInterfaceFonts)->Unit(benchmark::kMillisecond);

void BM_LoadCharacter(benchmark::State& state) {
    const std::string path = mervak::data_path(mervak::GameController::MODEL_SCENE);
    for (auto _ : state) {
        std::string error;
        auto model = mervak::load_model_uncached(path, error);
        if (!model) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(model.get());
    }
}
BENCHMARK(BM_LoadCharacter)->Unit(benchmark::kMillisecond);

// A real window (the offscreen driver unless SDL_VIDEODRIVER or DISPLAY says otherwise) from SDL's
// start to the first frame drawn and swapped. Skipped when no display can be opened.
void BM_FirstFrameWindowed(benchmark::State& state) {
    quiet_environment();
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (auto _ : state) {
        state.PauseTiming();
        mervak::clear_model_cache();
        state.ResumeTiming();
        mervak::AppOptions options;
        std::string error;
        auto app = mervak::App::create(options, error);
        if (!app) {
            state.SkipWithError(error.c_str());
            return;
        }
        auto started = std::make_unique<Started>(std::move(app));
        if (!started->ok) {
            state.SkipWithError("start-up failed");
            return;
        }
        started->app->step_frame(mervak::App::TICK_SECONDS);
        state.PauseTiming();
        started.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrameWindowed)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
