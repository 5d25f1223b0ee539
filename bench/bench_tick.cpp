// One fixed tick of a round on the real assets, headless: ten items falling while the player drags
// the collar back and forth every tick (so the vest guard sweeps). Also the lane building of start-up.
#include "engine/platform/app.h"
#include "engine/scene/camera3d.h"
#include "game/main.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Round {
    std::unique_ptr<mervak::App> app;
    mervak::GameController* game = nullptr;

    // Catches save the progress at once, as on a desktop: into memory unless told otherwise, never the
    // player's folder.
    explicit Round(const char* data_home = "/dev/shm/mervak_bench")
        : app((setenv("XDG_DATA_HOME", data_home, 1), mervak::App::create_for_tests())) {
        game = app->tree().root().add_child(std::make_unique<mervak::GameController>(*app));
        app->set_delegate(game);
        if (!game->start_up()) {
            std::fprintf(stderr, "start-up failed: %s\n", game->startup_error.c_str());
            std::exit(1);
        }
        game->rng.seed(1);
        // As Play starts a round: the menu screen, which takes every press, goes and the HUD shows,
        // so the drag's hit test passes over the panel as in a round.
        game->_start_game();
        game->_clear_items();
        app->run_deferred();  // the interface settles, as at the end of the first frame
    }
};

// The mouse pressed on the middle of the collar's drawn edge, as a player takes hold of it.
glm::dvec2 press_collar(Round& round) {
    mervak::GameController& g = *round.game;
    const glm::dvec2 grab = g.camera->unproject_position(g._outer(static_cast<int>(g.collar.size()) / 2));
    mervak::InputEvent press;
    press.kind = mervak::InputKind::MouseButton;
    press.button = mervak::MouseButton::Left;
    press.pressed = true;
    press.position = grab;
    round.app->inject_event(press);
    return grab;
}

// Keeps ten items falling: half in the lanes above the collar, half beside it at the cloth's heights,
// where the sweeping vest reaches them. Items that were caught, missed, or fell or were pushed out of
// the way are put back, so the mix stays the same from tick to tick.
void refill(mervak::GameController& g, int& next) {
    const double sky = g._sky_height();
    const double base = g.model->position().y;
    for (mervak::Litter* item : g.active_items) {
        const glm::dvec3 p = item->node->position();
        if (item->state == mervak::LitterState::falling && (p.y < base + 1.8 || std::abs(p.x) > 1.6)) {
            g._retire_item(*item);
            break;  // one per tick keeps the walk simple; the rest follow on the next ticks
        }
    }
    int falling = 0;
    for (const mervak::Litter* item : g.active_items) falling += item->state == mervak::LitterState::falling;
    for (; falling < 10; ++falling, ++next) {
        const int kind = mervak::SAFE_ITEMS[static_cast<std::size_t>(next) % mervak::SAFE_ITEMS.size()];
        if (next % 2 == 0) {
            const auto& lanes = g.reachable_lanes;
            g._spawn_item(kind, lanes[static_cast<std::size_t>(next * 37) % lanes.size()], sky - 0.2 * (next % 8));
        } else {
            const double side = (next % 4 == 1) ? 1.0 : -1.0;
            g._spawn_item(kind, side * (0.6 + 0.05 * (next % 7)), base + 2.0 + 0.1 * (next % 7));
        }
    }
}

// `through_events`: the drag arrives as mouse motion through the whole input routing (the interface's
// hit test included); otherwise the pointer's move is handed to the collar directly.
void run_ticks(benchmark::State& state, bool through_events) {
    Round round;
    mervak::GameController& g = *round.game;
    const glm::dvec2 grab = press_collar(round);
    if (g.pointer_id != -1) {
        state.SkipWithError("the collar could not be grabbed");
        return;
    }
    mervak::InputEvent move;
    move.kind = mervak::InputKind::MouseMotion;
    int next = 0;
    int tick = 0;
    std::int64_t caught = 0;
    g.score = 10;
    refill(g, next);
    for (auto _ : state) {
        // A sweep from side to side and open to half-closed, about once a second.
        const double phase = tick * (2.0 * 3.14159265358979 / 60.0);
        move.position = grab + glm::dvec2(-230.0 * std::sin(phase), 60.0 + 40.0 * std::cos(phase));
        if (through_events) {
            round.app->inject_event(move);
        } else {
            g._drag(move.position);
        }
        round.app->step_tick(1.0 / 60.0);
        g.next_spawn_distance = 1.0;  // the ten items are the whole stream
        caught += g.score - 10;
        g.score = 10;                 // a steady mid-round speed, however many fall in
        refill(g, next);
        ++tick;
    }
    state.counters["caught_per_tick"] = static_cast<double>(caught) / tick;
    state.counters["missed_per_tick"] = static_cast<double>(g.missed_count) / tick;
    state.counters["records"] = static_cast<double>(g.item_pool.size());
}

// A minute of a round, one tick and one frame step every 60th of a second as the loop runs them,
// with the progress on a real disk ($MERVAK_BENCH_DISK_DIR, else /var/tmp): the catches save there at
// once, as on the desktop. Reports the percentiles of the whole step, and of the steps with a catch.
void BM_RoundStepsCatchingOnDisk(benchmark::State& state) {
    const char* base = std::getenv("MERVAK_BENCH_DISK_DIR");
    std::string pattern = std::string(base ? base : "/var/tmp") + "/mervak_bench_XXXXXX";
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no scratch folder on the disk");
        return;
    }
    std::vector<double> all, with_catch;
    {
        Round round(pattern.c_str());
        mervak::GameController& g = *round.game;
        const glm::dvec2 grab = press_collar(round);
        int next = 0, tick = 0;
        g.score = 10;
        refill(g, next);
        for (auto _ : state) {
            const double phase = tick * (2.0 * 3.14159265358979 / 60.0);
            g._drag(grab + glm::dvec2(-230.0 * std::sin(phase), 60.0 + 40.0 * std::cos(phase)));
            const std::int64_t before = g.catch_totals["cola"] + g.catch_totals["paper"] + g.catch_totals["cap"] +
                                        g.catch_totals["apple"] + g.catch_totals["coin"] + g.catch_totals["purina"];
            const auto t0 = std::chrono::steady_clock::now();
            round.app->advance(1.0 / 60.0);
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            const std::int64_t after = g.catch_totals["cola"] + g.catch_totals["paper"] + g.catch_totals["cap"] +
                                       g.catch_totals["apple"] + g.catch_totals["coin"] + g.catch_totals["purina"];
            all.push_back(us);
            if (after != before) with_catch.push_back(us);
            g.next_spawn_distance = 1.0;
            g.score = 10;
            refill(g, next);
            ++tick;
        }
    }
    std::filesystem::remove_all(pattern);
    const auto percentile = [](std::vector<double> v, double p) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
    };
    state.counters["p50_us"] = percentile(all, 0.5);
    state.counters["p99_us"] = percentile(all, 0.99);
    state.counters["max_us"] = percentile(all, 1.0);
    state.counters["catch_steps"] = static_cast<double>(with_catch.size());
    state.counters["catch_p50_us"] = percentile(with_catch, 0.5);
    state.counters["catch_max_us"] = percentile(with_catch, 1.0);
}
BENCHMARK(BM_RoundStepsCatchingOnDisk)->Iterations(3600)->Unit(benchmark::kMicrosecond);

void BM_FixedTickWhileDragging(benchmark::State& state) { run_ticks(state, true); }
void BM_FixedTickCollarMovedDirectly(benchmark::State& state) { run_ticks(state, false); }

BENCHMARK(BM_FixedTickWhileDragging)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FixedTickCollarMovedDirectly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BuildReachableLanes(benchmark::State& state) {
    Round round;
    for (auto _ : state) {
        round.game->_build_reachable_lanes();
        benchmark::DoNotOptimize(round.game->reachable_lanes.data());
    }
}
BENCHMARK(BM_BuildReachableLanes)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole headless start-up: character, collar data, cloth cache, sounds, fonts, screens, lanes.
void BM_HeadlessStartUp(benchmark::State& state) {
    for (auto _ : state) {
        Round round;
        benchmark::DoNotOptimize(round.game->reachable_lanes.data());
    }
}
BENCHMARK(BM_HeadlessStartUp)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
