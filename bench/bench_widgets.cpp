// One interface frame of the HUD's widgets while they all move, drawn by the canvas on Mesa's
// software renderer at 501 x 924: the aura readout sliding its loss in and out, both switches'
// knobs travelling, the mogg button's sheen running round, and the four button looks. Beside it the
// same HUD standing still (the mogg button unavailable, as below 200 aura), and the HUD's backing
// alone, so the widgets' own share and that of their motion can be read off.
//   MERVAK_BENCH_SCREENSHOT=out.png also saves the last drawn frame.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "engine/core/image.h"
#include "engine/platform/data_paths.h"
#include "engine/platform/gl_window.h"
#include "engine/platform/screenshot.h"
#include "engine/render/canvas/canvas_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/theme.h"
#include "game/main.h"
#include "ui/animated_ears_switch.h"
#include "ui/aura_readout.h"
#include "ui/mogg_button.h"

using namespace mervak;

namespace {

constexpr int kW = 501, kH = 924;

enum class Scene { Backing, Still, Animating };

struct Hud {
    SceneTree tree;
    AuraReadout* readout = nullptr;
    AnimatedEarsSwitch* ears = nullptr;
    AnimatedEarsSwitch* collar = nullptr;
    MoggButton* mogg = nullptr;

    bool moving = false;

    explicit Hud(Scene scene) : moving(scene == Scene::Animating) {
        set_ui_viewport_size(tree, {kW, kH});
        auto* layer = tree.root().make_child<CanvasLayer>(1);
        auto* panel = layer->make_child<PanelContainer>();
        StyleBoxFlat backing;
        backing.set_bg(Color::hex("0d0f14").with_alpha(0.82f)).set_border(1.0f, Color::hex("ffffff").with_alpha(0.18f));
        backing.set_corner_radius_all(16.0f).set_content_margin_all(12.0f);
        panel->set_style(backing);
        panel->set_rect({12, 12, 477, 0});
        auto* col = panel->make_child<VBoxContainer>();
        col->make_child<Label>("The Mervak")->set_font_size(24);
        col->make_child<Label>("Поймано: 12 · Скорость: ×1.35");
        if (scene != Scene::Backing) {
            auto* row = col->make_child<HBoxContainer>();
            row->make_child<Label>("Ваша аура:")->set_h_size_flags(SizeFlags::ExpandFill);
            readout = row->make_child<AuraReadout>();
            ears = col->make_child<AnimatedEarsSwitch>();
            collar = col->make_child<AnimatedEarsSwitch>("Включить ошейник");
            mogg = col->make_child<MoggButton>();
            mogg->set_available(moving);
            auto* finish = col->make_child<Button>("Завершить игру");
            finish->set_custom_minimum_size({0, 46});
            GameController::_style_finish_button(*finish);
            const char* texts[] = {"Играть", "В меню", "Статистика"};
            for (int i = 0; i < 3; ++i) {
                auto* b = col->make_child<Button>(texts[i]);
                b->set_custom_minimum_size({0, 56});
                if (i < 2) GameController::_style_button(*b, i == 0);
                else GameController::_style_menu_secondary(*b);
            }
        }
        tree.deferred().flush();
    }

    // One 60 Hz frame of motion: a loss comes and goes, the switches flip back and forth.
    void animate(int frame) {
        if (!moving) return;
        if (frame % 20 == 0) readout->set_values(215 + frame % 7, (frame / 20) % 2 ? 12 : 0);
        if (frame % 15 == 0) ears->set_pressed(!ears->button_pressed());
        if (frame % 15 == 7) collar->set_pressed(!collar->button_pressed());
        mogg->step_sheen(1.0 / 60.0);
        tree.tweens().advance(1.0 / 60.0);
        tree.deferred().flush();
    }
};

void run(benchmark::State& state, Scene scene) {
    GlWindow window;
    std::string error;
    if (!window.open({.width = kW, .height = kH, .hidden = true}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SDL_GL_SetSwapInterval(0);
    CanvasRenderer canvas;
    if (!canvas.init(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto font = load_interface_font(data_path("assets/fonts/NotoSans-Regular.ttf"), error);
    if (!font) {
        state.SkipWithError(error.c_str());
        return;
    }
    default_theme().font = font;
    Hud hud(scene);
    int frame = 0;
    auto draw = [&] {
        hud.animate(frame++);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kW, kH);
        glClearColor(0x20 / 255.0f, 0x2d / 255.0f, 0x3b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        canvas.draw_layers(hud.tree, -100, 100, kW, kH);
        glFinish();
    };
    // The first frames compile the shaders and fill the glyph atlas.
    for (int i = 0; i < 5; ++i) draw();
    const std::clock_t cpu_start = std::clock();
    for (auto _ : state) draw();
    const double cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    state.counters["cpu_ms_per_frame"] = cpu_ms / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = canvas.last_draw_calls();
    if (const char* out = std::getenv("MERVAK_BENCH_SCREENSHOT"); out && scene == Scene::Animating) {
        Image shot = read_back_buffer(kW, kH);
        save_png(shot, out);
    }
}

void BM_HudBackingOnly(benchmark::State& state) { run(state, Scene::Backing); }
void BM_HudWidgetsStill(benchmark::State& state) { run(state, Scene::Still); }
void BM_HudWidgetsAnimating(benchmark::State& state) { run(state, Scene::Animating); }

}  // namespace

BENCHMARK(BM_HudBackingOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_HudWidgetsStill)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_HudWidgetsAnimating)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_MAIN();
