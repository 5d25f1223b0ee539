// Start-up: the scene is assembled once, in a fixed order, before the first frame is drawn.
#include "engine/media/sound_player.h"
#include "engine/media/video_player.h"
#include "engine/platform/data_paths.h"
#include "engine/render/canvas/canvas_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/animation_player.h"
#include "engine/scene/camera3d.h"
#include "engine/core/color.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/model.h"
#include "engine/ui/font.h"
#include "engine/ui/theme.h"
#include "game/main.h"

#include <string_view>

namespace mervak {

namespace {

void stop_animations(Node& node) {
    if (auto* player = dynamic_cast<AnimationPlayer*>(&node)) player->stop();
    for (const auto& child : node.children()) stop_animations(*child);
}

// In scene order: hair strands cast no shadow, and the meshes with the collar's pull shape are the garment.
void walk_character_meshes(Node& node, std::vector<MeshInstance3D*>& garment) {
    if (auto* mesh = dynamic_cast<MeshInstance3D*>(&node)) {
        if (mesh->name().find("Hair_Strands") != std::string::npos) mesh->cast_shadows = false;
        if (mesh->find_blend_shape("Pull_Back_Down") >= 0) garment.push_back(mesh);
    }
    for (const auto& child : node.children()) walk_character_meshes(*child, garment);
}

bool begins_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

GameController::GameController(App& owner)
    : Node3D("Main"), app(owner),
      // With no per-user folder there is nowhere to keep the progress: the save fails, and says so,
      // rather than writing into whatever folder the game was started from.
      saves([&owner] { return owner.ticks_msec(); },
            [](const SaveSnapshot& snapshot) { return !snapshot.path.empty() && write_snapshot(snapshot); }) {
    for (std::string_view key : ITEM_STAT_KEYS) catch_totals[std::string(key)] = 0;
}

GameController::~GameController() { _shutdown_progress(); }

bool GameController::_android_layout() const {
    return app.is_android() || app.has_user_arg("--test-android-layout");
}

void GameController::_configure_windows_window() {
    app.configure_fixed_window(WINDOWS_CLIENT_SIZE.x, WINDOWS_CLIENT_SIZE.y);
}

bool GameController::_fail(std::string message) {
    startup_error = std::move(message);
    return false;
}

bool GameController::start_up() {
    // Window.
    if (app.is_android()) {
        app.set_fullscreen(true);
    } else if (app.is_windows() && !_android_layout()) {
        _configure_windows_window();
    }

    // Scripted runs keep their progress in a file of their own, never the player's.
    save_path = app.user_data_path("progress.json");
    for (const std::string& arg : app.user_args()) {
        if (begins_with(arg, "--self-test") || begins_with(arg, "--capture") || begins_with(arg, "--test-")) {
            save_path = app.user_data_path("test_progress_" + std::to_string(app.process_id()) + ".json");
        }
    }
    saves.save_path = save_path;
    saves.android_layout = _android_layout();
    _load_progress();

    rng.randomize();

    // Character.
    std::string error;
    const auto character = load_model(data_path(MODEL_SCENE), error);
    if (!character) return _fail(error);
    model = add_child(instantiate(*character));
    model->set_position(DUNVEL_BASE);
    stop_animations(*model);
    walk_character_meshes(*model, garment);
    if (garment.empty()) return _fail(std::string(MODEL_SCENE) + ": no mesh carries the blend shape \"Pull_Back_Down\"");
    for (MeshInstance3D* mesh : garment) {
        if (mesh->find_blend_shape("Pull_Left") < 0 || mesh->find_blend_shape("Pull_Right") < 0) {
            return _fail(std::string(MODEL_SCENE) + ": garment mesh \"" + mesh->name() +
                         "\" lacks \"Pull_Left\" or \"Pull_Right\"");
        }
    }

    // The collar samples and the vest guard's baked outlines.
    auto samples = load_collar_samples(data_path("assets/collar.json"), error);
    if (!samples) return _fail(error);
    collar = std::move(*samples);
    auto cache = load_vest_guard_cache(data_path("assets/vest_guard_cache.bin"), error);
    if (!cache) return _fail(error);
    guard_data = std::move(*cache);

    _create_camera();
    if (app.has_gl()) {
        renderer = std::make_unique<Renderer>();
        if (!renderer->init(engine_shader_dir(), data_path("shaders"), error)) return _fail(error);
        canvas = std::make_unique<CanvasRenderer>();
        if (!canvas->init(error)) return _fail(error);
        // The widgets' own shaders: a missing or broken one stops start-up here, not on a later frame.
        for (const char* shader : {"smooth_switch", "mogg_sheen"})
            if (!canvas->preload_shader(data_path("shaders"), shader, error)) return _fail(error);
    }
    _configure_render_quality();

    // Environment: the interface layers from -20 down show behind the 3D scene.
    environment.background_color = Color::hex("202d3b").rgba();
    environment.ambient_color = Color::hex("c3d2e3").rgb();
    environment.ambient_energy = 0.28f;
    environment.tonemap = ToneMapper::Filmic;

    // Two lights without shadows, each turned to shine from its place toward (0, 1.5, 0).
    struct LightSpec {
        const char* name;
        glm::dvec3 position;
        float energy;
        glm::vec3 colour;
    };
    const LightSpec lights[] = {
        {"Window_Left", {4.0, 5.0, -3.0}, 1.1f, {1.0f, 0.87f, 0.7f}},
        {"Ceiling_Lamps", {0.0, 7.0, 0.1}, 0.3f, {0.94f, 0.97f, 1.0f}},
    };
    for (const LightSpec& spec : lights) {
        auto* light = make_child<DirectionalLight3D>(spec.name);
        light->shadows = false;
        light->energy = spec.energy;
        light->color = spec.colour;
        scene_lights.push_back(light);
        light->look_at_from_position(spec.position, {0.0, 1.5, 0.0});
    }

    // The interface's two faces of the packaged font (signs they lack come from the maths face); every
    // label and button falls back to the theme's.
    const auto signs = Font::load(data_path("assets/fonts/NotoSansMath-Regular.ttf"), error);
    if (!signs) return _fail(error);
    default_theme().font = load_interface_font(data_path("assets/fonts/NotoSans-Regular.ttf"), signs, error);
    if (!default_theme().font) return _fail(error);
    bold_font = load_interface_font(data_path("assets/fonts/NotoSans-Bold.ttf"), signs, error);
    if (!bold_font) return _fail(error);

    // The catch sound overlaps itself on up to eight voices.
    catch_audio = make_child<SoundPlayer>("Catch_Audio");
    if (!catch_audio->load(data_path(CATCH_SOUND), error)) return _fail(error);
    catch_audio->set_max_polyphony(8);
    catch_audio->set_volume_db(-5.0);

    // The grenade warning, then the explosion and result screens in front of it.
    _create_grenade_warning();
    _create_game_over_screen();
    if (!_open_explosion_video(data_path(EXPLOSION_VIDEO), error)) return _fail(error);

    // The litter models, loaded once with the controller; the phone layout has a lighter pouch.
    for (int kind = 0; kind < ITEM_KIND_COUNT; ++kind) {
        const std::string_view scene =
            kind == 8 && _android_layout() ? ANDROID_PURINA_SCENE : ITEM_SCENES[static_cast<std::size_t>(kind)];
        item_models[static_cast<std::size_t>(kind)] = load_model(data_path(scene), error);
        if (!item_models[static_cast<std::size_t>(kind)]) return _fail(error);
    }

    // The layout follows every change of the viewport's size.
    app.viewport_resized.connect([this](int, int) { _layout_viewport(); });
    _layout_viewport();

    if (!_build_reachable_lanes()) return false;
    if (_android_layout()) _warm_item_pool();
    return true;
}

}  // namespace mervak
