// Frames per second of the game's view under Mesa's software renderer: the character (or, until
// it is packaged, a stand-in of similar size with a blend-shaped collar) and 10 litter models at
// 501 x 924 with 4x multisampling, lit and tone-mapped as in the game.
//   MERVAK_BENCH_SCREENSHOT=out.png also saves a frame drawn at a set moment (the same in every run).
// BM_RoundFrame: the whole game's frame in a round (ticks, frame step, 3D view and interface layers),
// with the classroom behind and the idle hint over the collar, or with both left out, side by side;
// on the desktop (501 x 924) and in the phone layout (1080 x 2400).
#include "engine/platform/app.h"
#include "engine/platform/gl_window.h"
#include "engine/render/renderer.h"
#include "engine/core/color.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/model.h"
#include "engine/scene/primitive_mesh.h"
#include "engine/ui/canvas_layer.h"
#include "game/main.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

using namespace mervak;

namespace {

constexpr int kW = 501, kH = 924;

std::shared_ptr<Material> material(const char* hex, float roughness, float metallic = 0.0f) {
    auto m = std::make_shared<Material>();
    m->albedo = Color::hex(hex).rgba();
    m->roughness = roughness;
    m->metallic = metallic;
    return m;
}

// About 25k triangles: a body, a head, arms and a collar ring with three blend shapes.
std::unique_ptr<Node3D> stand_in_character() {
    auto root = std::make_unique<Node3D>("Dunvel_Stand_In");
    auto part = [&](const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, glm::dvec3 pos) {
        auto* mi = root->make_child<MeshInstance3D>(name);
        mesh->surfaces[0].material = std::move(mat);
        mi->set_mesh(std::move(mesh));
        mi->set_position(pos);
        return mi;
    };
    part("Vest", make_cone_mesh(0.42, 0.34, 1.5, 96, 58), material("2c3e66", 0.9f), {0, 1.9, 0});
    part("Head", make_cone_mesh(0.26, 0.22, 0.5, 64, 38), material("e0ac8a", 0.6f), {0, 3.1, 0});
    part("Arm_L", make_cone_mesh(0.09, 0.08, 0.9, 32, 18), material("e0ac8a", 0.6f), {0.5, 1.9, 0});
    part("Arm_R", make_cone_mesh(0.09, 0.08, 0.9, 32, 18), material("e0ac8a", 0.6f), {-0.5, 1.9, 0});
    auto collar = make_torus_mesh(0.2, 0.3, 96, 24);
    Surface& s = collar->surfaces[0];
    collar->blend_shape_names = {"Pull_Left", "Pull_Right", "Pull_Back_Down"};
    const glm::vec3 dirs[3] = {{0.1f, 0, 0}, {-0.1f, 0, 0}, {0, -0.1f, -0.15f}};
    for (const auto& d : dirs) {
        BlendShapeData b;
        for (const auto& p : s.positions) b.position_offsets.push_back(p.z < 0 ? d : glm::vec3(0));
        s.blend_shapes.push_back(std::move(b));
    }
    collar->mark_changed();
    part("Shirt_Collar", collar, material("eef0f2", 0.7f), {0, 2.7, 0});
    return root;
}

struct World {
    Node root;
    Camera3D* camera = nullptr;
    Environment env;
    std::vector<MeshInstance3D*> collar;
    std::vector<Node3D*> litter;
};

void build(World& w) {
    const glm::dvec3 base(0.0, 4.4, -9.0);
    w.camera = w.root.make_child<Camera3D>();
    w.camera->look_at_from_position(base, {0.0, 2.6, 0.0});
    w.camera->viewport_size = {kW, kH};
    w.camera->size = 1.8 * kW / 540.0;
    w.camera->set_position(base + w.camera->global_basis()[1] * ((w.camera->visible_height() - 3.5) * 0.5 - 0.12));
    w.camera->current = true;
    w.env.background_color = Color::hex("202d3b").rgba();
    w.env.ambient_color = Color::hex("c3d2e3").rgb();
    w.env.ambient_energy = 0.28f;
    w.env.tonemap = ToneMapper::Filmic;
    struct L { const char* name; glm::dvec3 pos; float energy; glm::vec3 color; };
    for (const L& l : {L{"Window_Left", {4, 5, -3}, 1.1f, {1.0f, 0.87f, 0.7f}},
                       L{"Ceiling_Lamps", {0, 7, 0.1}, 0.3f, {0.94f, 0.97f, 1.0f}}}) {
        auto* light = w.root.make_child<DirectionalLight3D>(l.name);
        light->look_at_from_position(l.pos, {0, 1.5, 0});
        light->energy = l.energy;
        light->color = l.color;
    }
    std::string error;
    std::unique_ptr<Node3D> character;
    if (std::filesystem::exists("assets/dunvel.glb")) {
        auto model = load_model("assets/dunvel.glb", error);
        if (model) character = instantiate(*model);
    }
    if (!character) character = stand_in_character();
    character->set_position({0, -1.22, 0});
    Node3D* ch = w.root.add_child(std::move(character));
    auto walk = [&](auto&& self, Node& n) -> void {
        if (auto* mi = dynamic_cast<MeshInstance3D*>(&n); mi && mi->find_blend_shape("Pull_Back_Down") >= 0)
            w.collar.push_back(mi);
        for (auto& c : n.children()) self(self, *c);
    };
    walk(walk, *ch);
    const char* litter[] = {"pen_cap", "coin", "apple_core", "grenade", "coke_can_1",
                            "coke_can_2", "coke_can_3", "paper_ball", "purina_one", "pen_cap"};
    for (int i = 0; i < 10; ++i) {
        auto model = load_model(std::string("assets/") + litter[i] + ".glb", error);
        if (!model) {
            std::fprintf(stderr, "%s\n", error.c_str());
            continue;
        }
        Node3D* item = w.root.add_child(instantiate(*model));
        item->set_position({0.6 - 0.13 * i, 0.3 + 0.25 * (i % 5), -0.48});
        item->set_scale(2.5);
        w.litter.push_back(item);
    }
}

void BM_GameFrame(benchmark::State& state) {
    GlWindow window;
    std::string error;
    if (!window.open({.width = kW, .height = kH, .hidden = true}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SDL_GL_SetSwapInterval(0);
    Renderer renderer;
    if (!renderer.init(MERVAK_ENGINE_SHADER_DIR, "shaders", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    renderer.set_quality({.resolution_scale = 1.0f, .msaa = static_cast<int>(state.range(0))});
    World w;
    build(w);
    // The first frames compile shaders and upload meshes; they are not what a round costs.
    for (int i = 0; i < 3; ++i) renderer.render_frame({&w.root, w.camera, &w.env}, kW, kH);
    glFinish();
    double t = 0.0;
    // CPU time of every thread (the software rasteriser's included): the work a frame takes,
    // which a busy machine changes less than the wall-clock time.
    const std::clock_t cpu_start = std::clock();
    const auto pose_at = [&](double at) {
        for (auto* c : w.collar) c->set_blend_shape("Pull_Back_Down", static_cast<float>(0.5 + 0.5 * std::sin(at)));
        for (std::size_t i = 0; i < w.litter.size(); ++i)
            w.litter[i]->set_rotation({at * 1.3 + static_cast<double>(i), at * 0.7, 0.0});
    };
    for (auto _ : state) {
        t += 1.0 / 60.0;
        pose_at(t);
        renderer.render_frame({&w.root, w.camera, &w.env}, kW, kH);
        glFinish();
    }
    const double cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    state.counters["cpu_ms_per_frame"] = cpu_ms / static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = renderer.last_draw_calls();
    state.counters["triangles"] = static_cast<double>(renderer.last_triangles());
    if (const char* out = std::getenv("MERVAK_BENCH_SCREENSHOT")) {
        // One more frame at a set moment, so shots of two builds show the same poses.
        pose_at(1.0);
        renderer.render_frame({&w.root, w.camera, &w.env}, kW, kH);
        save_png(*renderer.read_screen(kW, kH), out);
    }
}

// Arguments: 1 with the classroom and the idle hint drawn, 0 without; 1 for the phone layout.
void BM_RoundFrame(benchmark::State& state) {
    const bool dressed = state.range(0) != 0;
    const bool phone = state.range(1) != 0;
    // Whatever the round saves goes to a folder of its own, removed when the program ends.
    static const std::string data_home = [] {
        char pattern[] = "/tmp/mervak_bench_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) return std::string("/dev/shm/mervak_bench");
        static std::string folder = made;  // made before the exit hook, so it outlives it
        std::atexit([] { std::filesystem::remove_all(folder); });
        return folder;
    }();
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    AppOptions options;
    options.window_size = phone ? glm::ivec2{1080, 2400} : glm::ivec2{kW, kH};
    if (phone) options.user_args = {"--test-android-layout"};
    std::string error;
    auto app = App::create(options, error);
    if (!app || !app->has_gl()) {
        state.SkipWithError(app ? "no GL context" : error.c_str());
        return;
    }
    SDL_GL_SetSwapInterval(0);
    auto* game = app->tree().root().add_child(std::make_unique<GameController>(*app));
    app->set_delegate(game);
    if (!game->start_up()) {
        state.SkipWithError(game->startup_error.c_str());
        return;
    }
    game->board_link_opener = [](const std::string&) { return 0; };
    game->rng.seed(3);
    app->step_frame(1.0 / 60.0);
    game->_start_game();
    game->background_layer->set_visible(dressed);
    // The first frames compile shaders and upload pictures and meshes.
    for (int i = 0; i < 3; ++i) app->advance(1.0 / 60.0);
    const std::clock_t cpu_start = std::clock();
    for (auto _ : state) {
        // Idle long enough for the hint, or busy all the time; the stream starts afresh before it
        // thins out into a grenade or an empty sky.
        game->idle_seconds = dressed ? 9.0 : 0.0;
        if (game->game_over || game->fuse_remaining >= 0.0) game->_start_game();
        app->advance(1.0 / 60.0);
        glFinish();
    }
    const double cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    state.counters["cpu_ms_per_frame"] = cpu_ms / static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (const char* out = std::getenv("MERVAK_BENCH_SCREENSHOT")) {
        app->call_after_next_frame([&] { save_png(app->read_frame(), out); });
        app->step_frame(1.0 / 60.0);
    }
}

}  // namespace

BENCHMARK(BM_RoundFrame)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_GameFrame)->Arg(4)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_MAIN();
