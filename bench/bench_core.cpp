// What the runtime itself costs per frame: advancing the interface's animations and an empty frame.
#include <benchmark/benchmark.h>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "engine/platform/app.h"

namespace {

// 100 animations running at once, each a parallel pair (a colour fade beside a position move) followed
// by a callback, as a busy menu would have them. Each iteration advances one 60 fps frame.
void BM_Advance100Tweens(benchmark::State& state) {
    mervak::SceneTree tree;
    mervak::Node* hud = tree.root().make_child<mervak::Node>("HUD");
    struct Target {
        glm::vec4 colour{0.0f};
        glm::dvec2 position{0.0};
    };
    std::vector<Target> targets(100);
    std::vector<std::shared_ptr<mervak::Tween>> running;
    auto restart = [&] {
        running.clear();
        for (auto& t : targets) {
            auto tw = tree.create_tween(hud);
            tw->tween_property(&t.colour, glm::vec4(1.0f), 1e6).set_ease(mervak::Ease::CubicOut);
            tw->parallel()->tween_property(&t.position, glm::dvec2(100.0, 50.0), 1e6).set_ease(mervak::Ease::BackOut);
            tw->tween_callback([] {});
            running.push_back(tw);
        }
    };
    restart();
    for (auto _ : state) {
        tree.tweens().advance(1.0 / 60.0);
        benchmark::DoNotOptimize(targets.data());
    }
    state.counters["running"] = static_cast<double>(tree.tweens().running_count());
}
BENCHMARK(BM_Advance100Tweens);

// Starting a property animation, including stopping the one already on that property.
void BM_StartTweenOverRunningOne(benchmark::State& state) {
    mervak::TweenManager tweens;
    std::vector<double> values(100, 0.0);
    for (auto& v : values) tweens.create()->tween_property(&v, 1.0, 1e6);
    std::size_t i = 0;
    for (auto _ : state) {
        auto t = tweens.create();
        t->tween_property(&values[i % values.size()], 2.0, 0.3);
        ++i;
        if (i % 100 == 0) tweens.advance(0.0);  // drop the stopped ones, as each frame does
    }
}
BENCHMARK(BM_StartTweenOverRunningOne);

// A whole headless frame of the App with nothing in it: the loop's own overhead.
void BM_EmptyHeadlessFrame(benchmark::State& state) {
    auto app = mervak::App::create_for_tests();
    for (auto _ : state) app->advance(1.0 / 60.0);
}
BENCHMARK(BM_EmptyHeadlessFrame);

}  // namespace

BENCHMARK_MAIN();
