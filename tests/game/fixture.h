#pragma once
// A headless controller on small hand-made data: a four-sample collar, a garment of two meshes with
// the three pull shapes, and a vest guard of 5 x 3 pose cells whose cloth is two vertical walls that
// slide sideways with the stretch. Items are bare nodes, so every kind gets the smallest radius.
#include "engine/platform/app.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/control.h"
#include "game/main.h"

#include <memory>

namespace mervak::test {

// Model-relative height range of the fixture's cloth walls, and their x at rest.
inline constexpr double WALL_BOTTOM = 1.6;
inline constexpr double WALL_TOP = 2.5;
inline constexpr double WALL_X = 0.5;
inline constexpr double WALL_SLIDE = 0.2;  // wall x per unit of the cell's lateral

inline std::vector<CollarSample> small_collar() {
    std::vector<CollarSample> samples;
    for (double x : {0.3, 0.1, -0.1, -0.3}) {
        CollarSample s;
        s.rest = {x, 2.7, -0.3};
        s.inner = {x, 2.72, -0.15};
        s.pull = {0.0, -0.15, -0.4};  // back through the fall plane and down
        s.right = {0.3, 0.0, 0.0};
        s.left = {-0.3, 0.0, 0.0};
        samples.push_back(s);
    }
    return samples;
}

inline VestGuardCache wall_guard() {
    VestGuardCache cache;
    cache.reset(2, 5);
    for (int iy = 0; iy <= cache.resolution; ++iy) {
        for (int ix = -cache.resolution; ix <= cache.resolution; ++ix) {
            const double shift = WALL_SLIDE * ix * GUARD_POSE_LIMIT / cache.resolution;
            std::vector<glm::dvec2> section;
            for (double side : {-1.0, 1.0}) {
                section.push_back({side * WALL_X + shift, WALL_BOTTOM});
                section.push_back({side * WALL_X + shift, WALL_TOP});
            }
            cache.append_cell(section);
        }
    }
    return cache;
}

inline std::shared_ptr<Mesh> garment_mesh() {
    auto mesh = std::make_shared<Mesh>();
    mesh->blend_shape_names = {"Pull_Left", "Pull_Right", "Pull_Back_Down"};
    Surface surface;
    surface.add_triangle({0, 2.6f, -0.2f}, {0.2f, 2.6f, -0.2f}, {0, 2.8f, -0.2f});
    surface.blend_shapes.resize(3);
    for (auto& shape : surface.blend_shapes) shape.position_offsets.assign(3, glm::vec3(0.0f));
    mesh->surfaces.push_back(std::move(surface));
    mesh->mark_changed();
    return mesh;
}

struct Game {
    std::unique_ptr<App> app;
    GameController* game = nullptr;

    explicit Game(AppOptions options = {}) : app(App::create_for_tests(std::move(options))) {
        game = app->tree().root().add_child(std::make_unique<GameController>(*app));
        app->set_delegate(game);
        auto character = std::make_unique<Node3D>("dunvel");
        character->set_position(GameController::DUNVEL_BASE);
        for (const char* name : {"Vest", "Shirt_Collar"}) {
            auto* mesh = character->make_child<MeshInstance3D>(name);
            mesh->set_mesh(garment_mesh());
            game->garment.push_back(mesh);
        }
        game->model = game->add_child(std::move(character));
        game->collar = small_collar();
        game->guard_data = wall_guard();
        game->rng.seed(42);
        // The window rules as start-up makes them: the phone layout's view is 540 units wide.
        game->_configure_window();
        game->_create_camera();
        game->_configure_render_quality();
        app->viewport_resized.connect([this](int, int) { game->_layout_viewport(); });
        game->_layout_viewport();
    }

    // The collar held open at a pose, as a player would hold it, with the cloth already there.
    void pose(double lateral, double pull) {
        game->lateral = lateral;
        game->pull = pull;
        game->_apply_collar();
    }
    glm::dvec2 screen(const glm::dvec3& world) const { return game->camera->unproject_position(world); }
    void touch(int index, glm::dvec2 at, bool pressed) {
        InputEvent e;
        e.kind = InputKind::TouchPress;
        e.touch_index = index;
        e.position = at;
        e.pressed = pressed;
        app->inject_event(e);
    }
    void touch_drag(int index, glm::dvec2 at) {
        InputEvent e;
        e.kind = InputKind::TouchDrag;
        e.touch_index = index;
        e.position = at;
        app->inject_event(e);
    }
    void mouse(glm::dvec2 at, bool pressed, bool from_touch = false) {
        InputEvent e;
        e.kind = InputKind::MouseButton;
        e.button = MouseButton::Left;
        e.position = at;
        e.pressed = pressed;
        e.from_touch = from_touch;
        app->inject_event(e);
    }
    // A left click in the middle of `control`, through the game's own input routing.
    void press(const Control& control) {
        const glm::dvec2 at(control.global_rect().center());
        mouse(at, true);
        mouse(at, false);
    }
    // A round in progress, as far as the loop's guards are concerned.
    void play() { game->in_menu = false; }
};

}  // namespace mervak::test
