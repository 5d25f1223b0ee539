// A round of the whole game in a window, as a player gets it: the real start-up, the menu's first
// frames (the finisher's warm-up behind it), then Play and a round of falling litter with the collar
// held open (swept from side to side, or held still), the HUD over it, at 501 x 924 with the
// desktop's render quality. Reports the frames per
// second, the 99th percentile of the frame times and the processor time per frame (all threads).
// Needs a display (Xvfb will do); run it from the source folder or with the data installed.
//   MERVAK_BENCH_SCREENSHOT=out.png also saves the swept round's frame after the last (the same in
//   every run but for a few edge pixels).
#include "engine/platform/app.h"
#include "engine/scene/camera3d.h"
#include "game/main.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

void BM_RoundFromTheMenu(benchmark::State& state) {
    setenv("XDG_DATA_HOME", "/dev/shm/mervak_bench_round", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    mervak::AppOptions options;
    options.frames = -1;
    // MERVAK_BENCH_PHONE=WxH: the phone layout in a window of a phone's size (--test-android-layout),
    // to set beside the browser's phone.
    if (const char* phone = std::getenv("MERVAK_BENCH_PHONE")) {
        options = mervak::parse_app_args({std::string("--window-size=") + phone, "--test-android-layout"});
        if (!options.error.empty()) {
            state.SkipWithError(options.error.c_str());
            return;
        }
        options.frames = -1;
    }
    auto app = mervak::App::create(options, error);
    if (!app) {
        state.SkipWithError(error.c_str());
        return;
    }
    SDL_GL_SetSwapInterval(0);
    auto* game = app->tree().root().add_child(std::make_unique<mervak::GameController>(*app));
    app->set_delegate(game);
    if (!game->start_up()) {
        state.SkipWithError(game->startup_error.c_str());
        return;
    }
    constexpr double dt = mervak::App::TICK_SECONDS;
    for (int i = 0; i < 10; ++i) app->advance(dt);  // the menu, and the finisher drawn once behind it
    game->rng.seed(3);                                // the same litter in every run
    game->_start_game();                              // what Play does
    // The player grabs the collar and sweeps it open from side to side, about once a second (0), or
    // holds it pulled open and still, waiting for the litter (1).
    const bool held = state.range(0) == 1;
    const glm::dvec2 grab = game->camera->unproject_position(game->_outer(static_cast<int>(game->collar.size()) / 2));
    mervak::InputEvent press;
    press.kind = mervak::InputKind::MouseButton;
    press.button = mervak::MouseButton::Left;
    press.pressed = true;
    press.position = grab;
    app->inject_event(press);
    mervak::InputEvent move;
    move.kind = mervak::InputKind::MouseMotion;
    int frame = 0;
    const auto sweep = [&] {
        const double phase = held ? 0.0 : frame++ * (2.0 * 3.14159265358979 / 60.0);
        move.position = grab + glm::dvec2(-230.0 * std::sin(phase), 60.0 + 40.0 * std::cos(phase));
        app->inject_event(move);
    };
    for (int i = 0; i < 30; ++i) {  // first round frames: uploads and shader variants
        sweep();
        app->advance(dt);
    }
    std::vector<double> ms;
    const std::clock_t cpu0 = std::clock();
    for (auto _ : state) {
        sweep();
        const auto t0 = std::chrono::steady_clock::now();
        app->advance(dt);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (game->game_over) {  // a grenade ended it: the next one starts at once, collar in hand
            game->_start_game();
            app->inject_event(press);
        }
    }
    const double cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    std::sort(ms.begin(), ms.end());
    double sum = 0.0;
    for (double m : ms) sum += m;
    state.counters["fps"] = ms.empty() ? 0.0 : 1000.0 * static_cast<double>(ms.size()) / sum;
    state.counters["p50_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
    state.counters["p99_ms"] = ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["cpu_ms_per_frame"] = cpu_ms / static_cast<double>(std::max<std::size_t>(1, ms.size()));
    // The frame after the last, saved to compare two builds pixel for pixel.
    if (const char* out = std::getenv("MERVAK_BENCH_SCREENSHOT"); out && !held) {
        app->call_after_next_frame([&] { mervak::save_png(app->read_frame(), out); });
        sweep();
        app->advance(dt);
    }
    // Leave at once, as the game itself does: the GL teardown is not part of any frame.
    game->_shutdown_progress();
}
BENCHMARK(BM_RoundFromTheMenu)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::fflush(nullptr);
    std::_Exit(0);
}
