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
#include "game/scripted_run.h"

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
    return app.is_phone() || app.has_user_arg("--test-android-layout");
}

void GameController::_configure_windows_window() {
    app.configure_fixed_window(WINDOWS_CLIENT_SIZE.x, WINDOWS_CLIENT_SIZE.y);
}

bool GameController::_fail(std::string message) {
    startup_error = std::move(message);
    return false;
}

bool GameController::start_up() {
    // The fixed order matters: the progress before the menu shows the bank, the camera before the
    // layout, the menu before it is shown and before the warm-up. The scene the menu covers follows
    // it (_load_scene).
    _configure_window();
    _begin_background_decode();
    _choose_save_path();
    _load_progress();
    rng.randomize();
    _create_camera();
    if (!_create_renderers()) return false;
    _configure_render_quality();
    _create_environment();
    _create_lights();
    if (!_load_interface_fonts()) return false;
    if (!_create_main_menu()) return false;
    // Where the scene's data is read on this very thread (a browser), the menu's first frame goes out
    // before it: reading and readying the models alone took 170 ms there.
    if (!scene_after_first_frame || app.display_name() == "headless") {
        if (!_load_scene()) return false;
    }
    _watch_viewport();
    _show_menu();
    // The boxes place their children at the end of a frame; the interface built above settles now,
    // so the very first frame shows the menu laid out rather than piled into a corner.
    app.run_deferred();
    // Without a display nothing is drawn first: what the warm-up would load is loaded now.
    if (app.display_name() == "headless" && !_load_after_first_frame()) return false;
    _schedule_mogg_warm_up();
    _schedule_scripted_runs();
    return true;
}

// The round itself, which the menu covers: the model before the accessories and the garment, the
// collar before the lanes are posed.
bool GameController::_load_scene() {
    if (scene_loaded) return true;
    scene_loaded = true;
    if (scene_preload.valid()) _take_preload(scene_preload.get());
    if (!_load_character()) return false;
    if (!_load_collar_data()) return false;
    if (!_create_scene_renderer()) return false;
    if (!_create_hud()) return false;
    _create_grenade_warning();
    _create_game_over_screen();
    if (!_create_explosion_player()) return false;
    if (!_create_idle_hint()) return false;
    if (!_create_background_fill()) return false;
    if (!_check_level_portraits()) return false;
    if (!_load_item_models()) return false;
    if (!_build_reachable_lanes()) return false;
    if (!_stage_stat_previews()) return false;
    if (_android_layout()) _warm_item_pool();
    return true;
}

void GameController::_configure_window() {
    // The phone layout sees a view as wide as the camera's reference on any screen.
    if (_android_layout()) app.set_view_width(App::PHONE_VIEW_WIDTH);
    if (app.is_phone()) {
        app.set_fullscreen(true);
    } else if (!_android_layout()) {
        // Linux gets the Windows window too: one portrait picture at the one layout, nothing to
        // squeeze or cut, already the largest that fits the screen.
        _configure_windows_window();
    }
}

bool GameController::_load_character() {
    std::string error;
    const auto character = load_model(data_path(MODEL_SCENE), error);
    if (!character) return _fail(error);
    model = add_child(instantiate(*character));
    model->set_position(DUNVEL_BASE);
    // The accessories and the eye bar ride on the model, so they follow its bounce.
    if (!_create_accessories()) return false;
    if (!_create_mogged_tag()) return false;
    stop_animations(*model);
    walk_character_meshes(*model, garment);
    if (garment.empty()) return _fail(std::string(MODEL_SCENE) + ": no mesh carries the blend shape \"Pull_Back_Down\"");
    for (MeshInstance3D* mesh : garment) {
        if (mesh->find_blend_shape("Pull_Left") < 0 || mesh->find_blend_shape("Pull_Right") < 0) {
            return _fail(std::string(MODEL_SCENE) + ": garment mesh \"" + mesh->name() +
                         "\" lacks \"Pull_Left\" or \"Pull_Right\"");
        }
    }
    return true;
}

// Two lights without shadows, each turned to shine from its place toward (0, 1.5, 0).
void GameController::_create_lights() {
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
}

// What the menu's first frame does not show waits until it is drawn, and is loaded first thing in the
// warm-up, still before Play: the scene where it could not be read beside the window, and the round's
// two sounds (on a software renderer in a browser, their decoding and the audio device's opening held
// the first frame back by 40 to 90 ms). A file that fails to load still stops the game, with the line
// start-up would have given.
bool GameController::_load_after_first_frame() {
    if (!scene_loaded) {
        if (!_load_scene()) return false;
        _layout_viewport();  // places what was just made: the phone's classroom around the head
    }
    if (mogg_audio) return true;
    return _create_catch_sound() && _create_mogg_sound();
}

// Play waits until the finisher has been drawn once behind the menu, so its first use does not stall;
// without a display there is nothing to warm.
void GameController::_schedule_mogg_warm_up() {
    if (app.display_name() == "headless") return;
    _set_play_enabled(false);
    // From the frame after the first: a browser shows a frame only once the turn that drew it is
    // over, and the sounds loaded at the start of the warm-up would hold the menu back.
    app.tree().call_deferred([this] { app.call_after_next_frame([this] { _warm_mogg_effect(); }); });
}

}  // namespace mervak
