// The interface's per-frame costs on a menu-sized tree: settling a layout after a resize, building
// the frame's draw list, shaping and wrapping a Russian sentence, and routing pointer motion.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/theme.h"

namespace {

using namespace mervak;

// Shared by the autowrapped HUD label and the shaping benchmark, so both work on the same text.
const std::string kHint = "Удерживай палец на мерваке и растягивай в любые стороны";

// The font is loaded on the first call and kept in a static, so later calls hand out the same
// object. The path is relative, so the program has to run from the folder that holds assets; a
// failed load aborts.
std::shared_ptr<Font> font() {
    static std::shared_ptr<Font> f = [] {
        std::string error;
        auto loaded = Font::load("assets/fonts/NotoSans-Regular.ttf", error);
        if (!loaded) std::abort();
        return loaded;
    }();
    return f;
}

// A HUD panel and a menu column: about forty controls with a dozen texts.
struct Screen {
    SceneTree tree;
    Screen() {
        default_theme().font = font();
        set_ui_viewport_size(tree, {501, 924});
        auto* hud_layer = tree.root().make_child<CanvasLayer>(1);
        auto* hud = hud_layer->make_child<PanelContainer>();
        hud->set_rect({12, 12, 477, 0});
        auto* col = hud->make_child<VBoxContainer>();
        auto* header = col->make_child<HBoxContainer>();
        header->make_child<Label>("The Mervak")->set_h_size_flags(SizeFlags::ExpandFill);
        for (int i = 0; i < 2; ++i) header->make_child<Button>()->set_custom_minimum_size({44, 44});
        col->make_child<Label>("Поймано: 12 · Скорость: ×1.35");
        col->make_child<Label>(kHint)->set_autowrap(true);
        auto* aura = col->make_child<HBoxContainer>();
        aura->make_child<Label>("Ваша аура:")->set_h_size_flags(SizeFlags::ExpandFill);
        aura->make_child<Label>("+215");
        for (const char* t : {"Включить ушки", "Включить ошейник", "Moggнуть Дунвела", "Завершить игру"})
            col->make_child<Button>(t)->set_custom_minimum_size({0, 46});

        // Layers 1 and 30 both lie in the -100 to 100 range that BM_BuildDrawList passes, so its
        // list takes in the HUD and the menu.
        auto* menu_layer = tree.root().make_child<CanvasLayer>(30);
        auto* menu = menu_layer->make_child<Panel>();
        menu->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
        auto* center = menu->make_child<CenterContainer>();
        center->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
        auto* actions = center->make_child<VBoxContainer>();
        actions->set_custom_minimum_size({420, 0});
        actions->set_separation(14);
        actions->make_child<Button>("Играть")->set_custom_minimum_size({0, 64});
        auto* points = actions->make_child<Button>();
        points->set_custom_minimum_size({0, 108});
        auto* inner = points->make_child<VBoxContainer>();
        inner->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
        inner->make_child<Label>("Накоплено ауры:");
        inner->make_child<Label>("12345")->set_font_size(30);
        actions->make_child<Button>("Статистика")->set_custom_minimum_size({0, 64});
        // Layout work is deferred; running it here lets each benchmark start its timed loop on a
        // settled tree.
        tree.deferred().flush();
    }
};

void BM_LayoutAfterResize(benchmark::State& state) {
    Screen s;
    float w = 501;
    for (auto _ : state) {
        // Starting from the width the Screen was built with, the passes go to 400, 501, 400 and so
        // on, so each one is a real change of size. Both values are exact in a float, which makes
        // the equality test reliable.
        w = w == 501 ? 400 : 501;
        set_ui_viewport_size(s.tree, {w, 924});
        // Has to stay inside the loop: the resize leaves layout work queued, and this is where it
        // is done and timed.
        s.tree.deferred().flush();
    }
}
BENCHMARK(BM_LayoutAfterResize);

void BM_BuildDrawList(benchmark::State& state) {
    Screen s;
    DrawList list;
    for (auto _ : state) {
        // Emptied on each pass so the list holds one frame; the counters after the loop then give
        // the size of a single frame, not a running total.
        list.clear();
        build_draw_list(s.tree, -100, 100, {501, 924}, list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
    state.counters["batches"] = static_cast<double>(list.batches.size());
}
BENCHMARK(BM_BuildDrawList);

void BM_ShapeAndWrapRussianSentence(benchmark::State& state) {
    // The reference outlives the returned pointer because the static in font() keeps the object
    // alive. Taking it before the loop leaves the file load out of the timing.
    Font& f = *font();
    for (auto _ : state) benchmark::DoNotOptimize(layout_text(f, kHint, 16, 300.0f));
}
BENCHMARK(BM_ShapeAndWrapRussianSentence);

void BM_RouteMouseMotion(benchmark::State& state) {
    Screen s;
    InputEvent e;
    e.kind = InputKind::MouseMotion;
    float y = 0;
    for (auto _ : state) {
        // Runs 7, 14 and on to 903, then back to 0: 130 positions down the screen, all within its
        // height of 924, so the hit test meets different controls.
        y = y > 900 ? 0 : y + 7;
        e.position = {250.0, y};
        benchmark::DoNotOptimize(route_input(s.tree, e));
    }
}
BENCHMARK(BM_RouteMouseMotion);

}  // namespace
// Stands outside the unnamed namespace because it defines main, which must be a global function.
BENCHMARK_MAIN();
