// The accessories on the real character: both hidden at start-up on the model, no shadows anywhere
// when they are switched on, and the collar fitted to Dunvel's neck: its leather hugs the skin without
// cutting into it, stays clear of the shirt, and at the back its lower edge tucks behind the shirt
// collar so no strip of neck shows between them.
#include "engine/platform/app.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "game/main.h"
#include "props/spiked_collar.h"
#include "engine/ui/panel.h"
#include "ui/animated_ears_switch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

namespace mervak {
namespace {

struct DressedGame {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mervak_accessories_" + std::to_string(::getpid()));
    std::unique_ptr<App> app;
    GameController* game = nullptr;
    bool started = false;

    DressedGame() {
        std::filesystem::create_directories(folder);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        app = App::create_for_tests();
        game = app->tree().root().add_child(std::make_unique<GameController>(*app));
        app->set_delegate(game);
        started = game->start_up();
    }
    ~DressedGame() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Every vertex of the model's meshes named `name`, in the model's own frame.
void for_each_vertex(GameController& c, const std::string& name, const std::function<void(glm::dvec3)>& fn) {
    std::vector<const Node*> open{c.model};
    int meshes = 0;
    while (!open.empty()) {
        const Node* node = open.back();
        open.pop_back();
        for (const auto& child : node->children()) open.push_back(child.get());
        const auto* mesh = dynamic_cast<const MeshInstance3D*>(node);
        if (!mesh || mesh->name() != name) continue;
        ++meshes;
        const glm::dmat4 to_model = glm::inverse(c.model->global_transform()) * mesh->global_transform();
        for (const Surface& s : mesh->mesh()->surfaces)
            for (const glm::vec3& p : s.positions) fn(glm::dvec3(to_model * glm::dvec4(glm::dvec3(p), 1.0)));
    }
    ASSERT_GT(meshes, 0) << name;
}

// Where a point lies against the band's ellipse grown by `offset` (negative: inward): below 1 inside.
double against_band(glm::dvec3 p, double offset) {
    const glm::dvec3 c = SpikedCollar::CENTER;
    return std::hypot((p.x - c.x) / (SpikedCollar::RADII.x + offset), (p.z - c.z) / (SpikedCollar::RADII.y + offset));
}

TEST(Accessories, HiddenOnTheModelAtStartUpAndNeverCastingShadows) {
    DressedGame g;
    ASSERT_TRUE(g.started) << g.game->startup_error;
    GameController& c = *g.game;
    ASSERT_NE(c.cat_ears, nullptr);
    ASSERT_NE(c.spiked_collar, nullptr);
    EXPECT_EQ(c.cat_ears->parent(), c.model);
    EXPECT_EQ(c.spiked_collar->parent(), c.model);
    EXPECT_FALSE(c.cat_ears->visible());
    EXPECT_FALSE(c.spiked_collar->visible());
    EXPECT_FALSE(c.ears_toggle->button_pressed());
    EXPECT_FALSE(c.collar_toggle->button_pressed());
    EXPECT_FALSE(c.hud->is_visible_in_tree()) << "the HUD waits for a round";

    c._start_game();
    EXPECT_TRUE(c.hud->is_visible_in_tree());
    c.ears_toggle->set_pressed(true);
    c.collar_toggle->set_pressed(true);
    EXPECT_TRUE(c.cat_ears->is_visible_in_tree());
    EXPECT_TRUE(c.spiked_collar->is_visible_in_tree());
    for (const DirectionalLight3D* light : c.scene_lights) EXPECT_FALSE(light->shadows) << light->name();
    int casters = 0, meshes = 0;
    std::vector<const Node*> open{c.cat_ears, c.spiked_collar};
    while (!open.empty()) {
        const Node* node = open.back();
        open.pop_back();
        for (const auto& child : node->children()) open.push_back(child.get());
        if (const auto* mesh = dynamic_cast<const MeshInstance3D*>(node)) ++meshes, casters += mesh->cast_shadows;
        if (const auto* batch = dynamic_cast<const MultiMeshInstance3D*>(node)) ++meshes, casters += batch->cast_shadows;
    }
    EXPECT_GE(meshes, 5);
    EXPECT_EQ(casters, 0);
}

TEST(Accessories, TheCollarHugsTheNeckAndStaysClearOfTheShirt) {
    DressedGame g;
    ASSERT_TRUE(g.started) << g.game->startup_error;
    GameController& c = *g.game;
    const double bottom = SpikedCollar::CENTER.y - 0.05;
    const double top = SpikedCollar::CENTER.y + 0.05;

    // The neck's skin within the band's height: inside the leather's inner face, and close to it.
    double widest = 0.0;
    int neck = 0;
    for_each_vertex(c, "Dunvel_Body", [&](glm::dvec3 p) {
        if (p.y < bottom || p.y > top) return;
        ++neck;
        widest = std::max(widest, against_band(p, -0.012));
    });
    ASSERT_GT(neck, 20);
    EXPECT_LT(widest, 1.0) << "the skin would show through the leather";
    EXPECT_GT(widest, 0.975) << "the band would hang loose round the neck";

    // The shirt within the band's height lies outside its outer face, spikes and rings aside.
    double closest = 10.0;
    double back_top = -10.0;
    for_each_vertex(c, "Dunvel_Shirt", [&](glm::dvec3 p) {
        if (p.z < SpikedCollar::CENTER.z - 0.1 && std::abs(p.x) < 0.03) back_top = std::max(back_top, p.y);
        if (p.y < bottom || p.y > top) return;
        closest = std::min(closest, against_band(p, 0.0));
    });
    EXPECT_GT(closest, 1.0) << "the shirt collar would cut into the band";
    // At the back, the side the player sees, the band's lower edge lies behind the shirt collar's top.
    EXPECT_GT(back_top, bottom);
    EXPECT_LT(back_top, bottom + 0.03) << "the shirt collar would hide the band";

    // And the head stays above it all, spikes and buckle included.
    double lowest_head = 10.0;
    for_each_vertex(c, "Dunvel_Head", [&](glm::dvec3 p) {
        if (against_band(p, 0.07) < 1.0) lowest_head = std::min(lowest_head, p.y);
    });
    EXPECT_GT(lowest_head, top + 0.02);
}

}  // namespace
}  // namespace mervak
