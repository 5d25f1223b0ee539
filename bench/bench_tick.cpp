// One fixed tick of a round on the real assets, headless: ten items falling while the player drags
// the collar back and forth every tick (so the vest guard sweeps). Also the lane building of start-up.
#include "engine/platform/app.h"
#include "engine/scene/camera3d.h"
#include "game/main.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Round {
    std::unique_ptr<mervak::App> app;
    mervak::GameController* game = nullptr;

    Round() : app(mervak::App::create_for_tests()) {
        game = app->tree().root().add_child(std::make_unique<mervak::GameController>(*app));
        app->set_delegate(game);
        if (!game->start_up()) {
            std::fprintf(stderr, "start-up failed: %s\n", game->startup_error.c_str());
            std::exit(1);
        }
        game->rng.seed(1);
        game->in_menu = false;
        game->_reset_stream();
        game->_clear_items();
    }
};

// Keeps exactly ten items falling, spread over the height above the collar and across the lanes.
void refill(mervak::GameController& g, int& next) {
    const double sky = g._sky_height();
    while (g.active_items.size() < 10) {
        const auto& lanes = g.reachable_lanes;
        const double x = lanes[static_cast<std::size_t>(next * 37) % lanes.size()];
        const double y = sky - 0.3 * static_cast<double>(next % 10);
        g._spawn_item(mervak::SAFE_ITEMS[static_cast<std::size_t>(next) % mervak::SAFE_ITEMS.size()], x, y);
        ++next;
    }
    // Items that dropped past the character go back to the top, so the mix stays the same.
    for (mervak::Litter* item : g.active_items) {
        if (item->state == mervak::LitterState::falling && item->node->position().y < 0.2) {
            item->node->set_position({item->node->position().x, sky, mervak::FALL_Z});
            item->deflected = false;
        }
    }
}

void BM_FixedTickWhileDragging(benchmark::State& state) {
    Round round;
    mervak::GameController& g = *round.game;
    const glm::dvec2 grab = g.camera->unproject_position(g._outer(static_cast<int>(g.collar.size()) / 2));
    mervak::InputEvent press;
    press.kind = mervak::InputKind::MouseButton;
    press.button = mervak::MouseButton::Left;
    press.pressed = true;
    press.position = grab;
    round.app->inject_event(press);
    if (g.pointer_id != -1) {
        state.SkipWithError("the collar could not be grabbed");
        return;
    }
    mervak::InputEvent move;
    move.kind = mervak::InputKind::MouseMotion;
    int next = 0;
    int tick = 0;
    std::int64_t deflections = 0;
    refill(g, next);
    for (auto _ : state) {
        // A sweep from side to side and open to half-closed, about once a second.
        const double phase = tick * (2.0 * 3.14159265358979 / 60.0);
        move.position = grab + glm::dvec2(-230.0 * std::sin(phase), 60.0 + 40.0 * std::cos(phase));
        round.app->inject_event(move);
        round.app->step_tick(1.0 / 60.0);
        g.next_spawn_distance = 1.0;  // the ten items are the whole stream
        refill(g, next);
        ++tick;
    }
    for (const mervak::Litter* item : g.active_items) deflections += item->deflected ? 1 : 0;
    state.counters["caught"] = static_cast<double>(g.score);
    state.counters["deflected_now"] = static_cast<double>(deflections);
}
BENCHMARK(BM_FixedTickWhileDragging)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BuildReachableLanes(benchmark::State& state) {
    Round round;
    for (auto _ : state) {
        round.game->_build_reachable_lanes();
        benchmark::DoNotOptimize(round.game->reachable_lanes.data());
    }
}
BENCHMARK(BM_BuildReachableLanes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
